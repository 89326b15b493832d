#pragma once

#include <QObject>
#include <QString>

namespace lagrange::ui {

class ImageView;

// What a screen reader finds of the drawing: an image named after the
// drawing, whose description is the program's account of its state, with one
// child, a status line that holds the program's last sentence ("Point 1 at
// x 1.24, y −0.50"). Each change goes out as an accessibility event of the
// drawing (description changed) or of its status line (name changed), which
// AT-SPI passes on to the screen reader; the focus stays where it is.
class DrawingAccessible : public QObject {
    Q_OBJECT
public:
    explicit DrawingAccessible(ImageView& view);

    void Describe(const QString& description);
    void Announce(const QString& sentence);
    const QString& LastSentence() const { return sentence_; }
    ImageView& View() const { return view_; }

private:
    ImageView& view_;
    QString sentence_;
};

}  // namespace lagrange::ui
