#pragma once

#include <QLabel>
#include <QPushButton>
#include <QWidget>
#include <memory>

#include "draw2d_window.h"

namespace lagrange::ui {

// The control panel with Draw, Clear and Exit. Creating it creates the drawing
// window, which opens first and is the program's main window.
class TControl_Panel : public QWidget {
    Q_OBJECT
public:
    TControl_Panel();
    ~TControl_Panel() override;

    // Creation handler: builds the drawing window and its start-up picture.
    void SetDraw2D();
    // Draw: the interpolating polynomial through the entered points.
    void Interpolation();
    // Clear: the start-up picture again, with no points.
    void ClearImage();
    // Exit: hides the drawing window and ends the program.
    void Finish();

    std::unique_ptr<TDraw2D> Draw2D;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* Button3 = nullptr;
    QLabel* StaticText1 = nullptr;
};

}  // namespace lagrange::ui
