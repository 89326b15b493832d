#pragma once

#include <QObject>
#include <QPushButton>
#include <QWidget>
#include <functional>
#include <optional>

#include "focus_memory.h"
#include "layout.h"

namespace lagrange::ui {

// Keeps the panel's focused button across hiding and minimising, as
// app::FocusMemory decides: when the panel goes away the focused button is
// noted, and when it comes back and when it is next activated, that button
// gets the focus again.
//
// It watches the panel as an event filter and belongs to it.
class FocusKeeper : public QObject {
public:
    // `buttonFor` gives the panel's button for each app::Button.
    FocusKeeper(QWidget* panel, std::function<QPushButton*(app::Button)> buttonFor);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Note();
    void GiveBack();
    std::optional<app::Button> ButtonOf(const QWidget* widget) const;

    QWidget* panel_;
    std::function<QPushButton*(app::Button)> buttonFor_;
    app::FocusMemory memory_{app::kFirstFocus};
};

}  // namespace lagrange::ui
