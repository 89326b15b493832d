/*
 * Registers an accessibility factory that gives ImageView and DrawingAccessible interfaces of
 * their own. The view becomes a Graphic whose only child is the status object. The status object
 * is a read-only StatusBar whose name is the last sentence and whose parent is the view. Describe
 * sets the view's accessible description. Announce stores a sentence and sends NameChanged for the
 * status object.
 */
#include "drawing_accessible.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QAccessibleWidget>

#include "image_view.h"

namespace lagrange::ui {

namespace {

// Only a direct child of the view counts. With none, the drawing reports no children.
QAccessibleInterface* StatusOf(const ImageView& view) {
    auto* status = view.findChild<DrawingAccessible*>(QString(), Qt::FindDirectChildrenOnly);
    return status != nullptr ? QAccessible::queryAccessibleInterface(status) : nullptr;
}

// The drawing: an image with the status line as its only child.
class AccessibleDrawing : public QAccessibleWidget {
public:
    explicit AccessibleDrawing(ImageView* view) : QAccessibleWidget(view, QAccessible::Graphic) {}

    int childCount() const override { return StatusOf(View()) != nullptr ? 1 : 0; }
    QAccessibleInterface* child(int index) const override { return index == 0 ? StatusOf(View()) : nullptr; }
    int indexOfChild(const QAccessibleInterface* child) const override {
        // Any other interface, and null, gives -1.
        return child != nullptr && child == StatusOf(View()) ? 0 : -1;
    }

private:
    // widget() is the ImageView given to the constructor, so the cast holds.
    const ImageView& View() const { return *static_cast<const ImageView*>(widget()); }
};

// The status line: no place of its own on the screen, only its text.
class AccessibleStatus : public QAccessibleObject {
public:
    explicit AccessibleStatus(DrawingAccessible* status) : QAccessibleObject(status) {}

    // The parent is the view's interface, matching the drawing's child 0, so navigation agrees in
    // both directions.
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(&Status().View()); }
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    // Only the name carries text; every other text kind is empty.
    QString text(QAccessible::Text t) const override { return t == QAccessible::Name ? Status().LastSentence() : QString(); }
    QAccessible::Role role() const override { return QAccessible::StatusBar; }
    QAccessible::State state() const override {
        QAccessible::State state;
        state.readOnly = true;
        return state;
    }

private:
    const DrawingAccessible& Status() const { return *static_cast<const DrawingAccessible*>(object()); }
};

// Qt asks installed factories for objects that have no interface yet. Null for other classes
// leaves them to Qt's other factories.
QAccessibleInterface* AccessibleFor(const QString&, QObject* object) {
    if (auto* view = qobject_cast<ImageView*>(object)) return new AccessibleDrawing(view);
    if (auto* status = qobject_cast<DrawingAccessible*>(object)) return new AccessibleStatus(status);
    return nullptr;
}

}  // namespace

DrawingAccessible::DrawingAccessible(ImageView& view) : QObject(&view), view_(view) {
    // The function-local static installs the factory once for the program, however many views are
    // made.
    static const bool installed = [] {
        QAccessible::installFactory(AccessibleFor);
        return true;
    }();
    (void)installed;
}

void DrawingAccessible::Describe(const QString& description) {
    // Sends the description-changed event itself.
    view_.setAccessibleDescription(description);
}

void DrawingAccessible::Announce(const QString& sentence) {
    // Stored before the event, since a reader that asks for the name on NameChanged gets it from
    // LastSentence.
    sentence_ = sentence;
    QAccessibleEvent event(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
}

}  // namespace lagrange::ui
