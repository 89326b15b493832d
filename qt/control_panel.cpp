/*
 * Builds the control panel from the layout tables and serves as the program's shell. Each button's
 * click reaches program_ as an app::Button value. The drawing window exists only after the program
 * asks for it through CreateDrawingWindow, so later calls check Draw2D. The panel keeps its
 * focused button across hiding through a FocusKeeper. At the end of construction the panel is
 * shown, focused and activated.
 */
#include "control_panel.h"

#include <QApplication>

#include "dialogs.h"
#include "fixed_window.h"
#include "focus_keeper.h"
#include "keyboard_use.h"
#include "layout.h"
#include "tool_window.h"

namespace lagrange::ui {

namespace {

// Starts from the application's font, so family and weight stay the platform's and only the pixel
// size changes.
QFont PanelFont(int pixelSize) {
    QFont font = QApplication::font();
    font.setPixelSize(pixelSize);
    return font;
}

// Converts with an explicit length, because a string_view need not end in a null character.
QString ToQString(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

// program_ gets this panel as its shell before any of the panel's widgets exist.
TControl_Panel::TControl_Panel()
    : QWidget(nullptr, FixedWindowFlags()), program_(*this) {
    setWindowTitle(ToQString(app::kPanelTitle));
    setFont(PanelFont(app::kPanelFontPixels));
    move(app::kPanelFrame.left, app::kPanelFrame.top);
    setFixedSize(app::kPanelClient.width, app::kPanelClient.height);

    // Each button takes its caption and place from kButtons. The click handler captures the
    // app::Button value, so program_ learns which button was pressed.
    for (const app::ButtonLayout& layout : app::kButtons) {
        auto* button = new QPushButton(ToQString(layout.caption), this);
        button->setGeometry(layout.place.left, layout.place.top, layout.place.width, layout.place.height);
        const app::Button which = layout.button;
        connect(button, &QPushButton::clicked, this, [this, which] { program_.Click(which); });
        // Buttons are matched to Draw, Clear and Exit by value, not by their position in kButtons,
        // so ButtonFor finds them in whatever order the table lists them.
        switch (which) {
        case app::Button::Draw: Button2 = button; break;
        case app::Button::Clear: Button1 = button; break;
        case app::Button::Exit: Button3 = button; break;
        }
    }
    StaticText1 = new QLabel(ToQString(app::kPanelText), this);
    StaticText1->setFont(PanelFont(app::kPanelTextFontPixels));
    StaticText1->move(app::kPanelTextPlace.left, app::kPanelTextPlace.top);
    StaticText1->adjustSize();  // the label grows with its text rather than cut it

    // Chains neighbouring pairs of kTabOrder: entries A, B and C give A before B and B before C. A
    // table with fewer than two entries sets no order.
    for (std::size_t i = 1; i < app::kTabOrder.size(); ++i) {
        setTabOrder(ButtonFor(app::kTabOrder[i - 1]), ButtonFor(app::kTabOrder[i]));
    }
    // The panel hides while the drawing window is minimised; its focused
    // button must be the same when it comes back.
    focusKeeper_ = new FocusKeeper(this, [this](app::Button button) { return ButtonFor(button); });

    // Start runs once the buttons and the focus keeper exist, since the program may call back into
    // this shell from there.
    program_.Start();
    // Draw2D is non-null here only if the program created the drawing window during Start.
    if (Draw2D != nullptr) MakeToolWindowOf(*this, *Draw2D);  // never buried under the drawing
    AddKeyboardUse(*this);

    // The panel opens after the drawing window and is the active one.
    show();
    // The button is focused before raise and activateWindow, so it already holds the focus when
    // the panel becomes active.
    ButtonFor(app::kFirstFocus)->setFocus();
    raise();
    activateWindow();
}

// The drawing window goes first.
TControl_Panel::~TControl_Panel() {
    // Deleting the keeper also takes its event filter off the panel, so later events no longer
    // reach ButtonFor.
    delete focusKeeper_;
    Draw2D.reset();
}

// Returns null for a button that has not been created yet. The final return serves only values
// outside the three enumerators.
QPushButton* TControl_Panel::ButtonFor(app::Button button) const {
    switch (button) {
    case app::Button::Draw: return Button2;
    case app::Button::Clear: return Button1;
    case app::Button::Exit: return Button3;
    }
    return Button1;
}

// Replacing Draw2D destroys any earlier drawing window. The new one works on program_ and its
// drawing's image.
void TControl_Panel::CreateDrawingWindow(int width, int height) {
    Draw2D = std::make_unique<TDraw2D>(program_, width, height);
}

void TControl_Panel::ShowDrawingWindow(std::string_view title) {
    Draw2D->setWindowTitle(ToQString(title));
    Draw2D->show();
}

void TControl_Panel::HideDrawingWindow() {
    Draw2D->hide();
}

void TControl_Panel::RepaintNow(PixelRect area) {
    Draw2D->Image1->RepaintImageArea(QRect(area.left, area.top, area.Width(), area.Height()));
}

// Qt's update only schedules a paint of the whole view, so several requests before the next paint
// yield one paint. Without a drawing window nothing happens.
void TControl_Panel::RepaintSoon() {
    if (Draw2D) Draw2D->Image1->update();
}

void TControl_Panel::ShowMessage(const app::Message& message) {
    ShowMessageBox(ToQString(message.caption), ToQString(message.text));
}

void TControl_Panel::ShowPanel(bool shown) {
    if (shown) {
        show();
    } else {
        hide();
    }
}

void TControl_Panel::closeEvent(QCloseEvent* event) {
    // Closing the panel only hides it; the drawing window goes on.
    program_.PanelClosed();
    // The base handler accepts the event, so the panel is hidden.
    QWidget::closeEvent(event);
}

// Returns at once; the event loop ends afterwards and hands exitCode back to exec.
void TControl_Panel::EndProgram(int exitCode) {
    QCoreApplication::exit(exitCode);
}

// Goes to the drawing's accessible object, and is dropped while no drawing window exists.
void TControl_Panel::Announce(std::string_view sentence) {
    if (Draw2D) Draw2D->Access->Announce(ToQString(sentence));
}

void TControl_Panel::DescribeDrawing(std::string_view description) {
    if (Draw2D) Draw2D->Access->Describe(ToQString(description));
}

// Returns false when the target window is missing or hidden, so the focus could not move.
bool TControl_Panel::MoveFocusTo(app::KeyWindow window) {
    if (window == app::KeyWindow::Drawing) {
        if (!Draw2D || !Draw2D->isVisible()) return false;
        Draw2D->Image1->TakeFocusByKey();
        return true;
    }
    // The panel's focused button stays as it was; a closed panel stays closed.
    if (!isVisible()) return false;
    raise();
    activateWindow();
    return true;
}

void TControl_Panel::RepaintCursor(PixelRect area) {
    if (Draw2D) Draw2D->Image1->UpdateImageArea(QRect(area.left, area.top, area.Width(), area.Height()));
}

}  // namespace lagrange::ui
