// Storm test: thousands of random presses, double clicks, Draw and Clear clicks
// driven through the real control panel and drawing window, with fixed seeds.
//
// After every event the test compares the program with a model it keeps itself:
// the pixels that were pressed (and so the points and their count), and the
// picture the presses must have produced. Draw cannot be predicted pixel by
// pixel, so around it the test checks what Draw may and may not do: it only
// ever paints curve pixels, it draws every segment whose ends lie inside the
// image, it never touches the points, and the only message boxes it may open
// are the four the program knows.
//
// Presses on the image go through the drawing window's platform window, as a
// real mouse does, so Qt decides which widget receives them: a press beside the
// image does not reach it, while a second button pressed while another is still
// held down on the image goes to the image wherever the pointer is (Qt's
// implicit mouse grab), with coordinates outside the image.
//
// STORM_EVENTS (a positive number) sets the number of events per seed; the
// default is 4000. Only a run at the default count or above also checks that
// each seed reached what it is meant to reach (see storm_data).

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QWindow>
#include <QtTest>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <vector>

#include "control_panel.h"
#include "dialogs.h"
#include "draw2d_window.h"
#include "graph2d.h"
#include "lagrange_curve.h"
#include "palette.h"

namespace {

using lagrange::WorldPoint;
using lagrange::ui::TControl_Panel;
using lagrange::ui::TDraw2D;

constexpr int kDefaultEventsPerSeed = 4000;
constexpr int kSide = 500;  // the image is kSide x kSide pixels
constexpr int kMark = lagrange::kMarkSize;

const QString kNoPointsText = QStringLiteral("Set Points by Mouse!");
const QString kNoPointsCaption = QStringLiteral("Error");
const QString kFaultCaption = QStringLiteral("Lagrange Interpolation");
const std::array<QString, 3> kFaultTexts = {QStringLiteral("Floating point division by zero."),
                                           QStringLiteral("Invalid floating point operation."),
                                           QStringLiteral("Floating point overflow.")};

int EventsPerSeed() {
    const QByteArray value = qgetenv("STORM_EVENTS");
    if (value.isEmpty()) return kDefaultEventsPerSeed;
    bool ok = false;
    const int events = value.toInt(&ok);
    return ok && events > 0 ? events : kDefaultEventsPerSeed;
}

bool Inside(QPoint p) { return p.x() >= 0 && p.y() >= 0 && p.x() < kSide && p.y() < kSide; }

// The offscreen platform warns about every raise() and size hint, and QTest
// about every event it sends beyond the window's right or bottom edge (which
// this test does on purpose). Everything else goes to Qt Test as usual.
QtMessageHandler previousHandler = nullptr;
void QuietHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (message.startsWith(QLatin1String("This plugin does not support")) ||
        (message.startsWith(QLatin1String("Mouse event at ")) && message.contains(QLatin1String("outside target window")))) {
        return;
    }
    if (previousHandler != nullptr) previousHandler(type, context, message);
}

enum class Kind { Press, DoubleClick, Chord, Draw, Clear };
constexpr int kKinds = 5;

// Relative weights of the event kinds (per mille).
struct Weights {
    int press = 0;
    int doubleClick = 0;
    int chord = 0;
    int draw = 0;
    int clear = 0;
    // Share (per cent) of presses that walk along neighbouring columns, one
    // new column each: many close, distinct nodes, so steep polynomials.
    int walk = 0;
};

struct SeenBox {
    QString caption;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    bool hasOk = false;
};

struct Stats {
    std::array<int, kKinds> events{};
    int recorded = 0;        // presses that became points
    int ignoredAtCap = 0;    // presses on the image while 801 points were held
    int missed = 0;          // presses beside the image that did not reach it
    int recordedOutside = 0; // grabbed presses recorded with coordinates beyond the image
    int curvesDrawn = 0;     // Draws that changed pixels
    int maxPoints = 0;
    std::map<QString, int> boxes;
};

// One storm: a fresh control panel (and with it a fresh drawing window), the
// random source, the model and the checks.
class Storm {
public:
    explicit Storm(std::uint32_t seed) : rng_(seed) {
        lagrange::ui::SetDialogObserver([this](QMessageBox& box) { Answer(box); });
        panel_ = std::make_unique<TControl_Panel>();
        draw_ = panel_->Draw2D.get();
        graph_ = &panel_->Drawing();
        for (int i = 0; i < 256; ++i) allowed_[static_cast<std::size_t>(i)] = false;
        allowed_[lagrange::kBackgroundIndex] = true;
        allowed_[lagrange::kMarkIndex] = true;
        allowed_[lagrange::kCurveIndex] = true;
        allowed_[lagrange::Halftone().NearestIndex(lagrange::kRed)] = true;
    }
    ~Storm() {
        panel_.reset();
        lagrange::ui::SetDialogObserver(nullptr);
    }
    Storm(const Storm&) = delete;
    Storm& operator=(const Storm&) = delete;

    TControl_Panel& Panel() { return *panel_; }
    const Stats& Statistics() const { return stats_; }
    const QString& Failure() const { return failure_; }
    const QString& LastEvent() const { return lastEvent_; }

    // The start-up state the model begins from: the window's geometry, an
    // empty point list, and a picture of only the allowed indices.
    void Start() {
        window_ = draw_->windowHandle();
        Check(window_ != nullptr, "the drawing window has no platform window");
        if (window_ == nullptr) return;
        Check(draw_->Image1->mapTo(draw_, QPoint(0, 0)) == QPoint(0, 0),
              "Image1 does not start at the drawing window's top-left corner");
        Check(window_->width() == kSide && window_->height() == kSide, "the drawing window is not 500 x 500");
        Check(graph_->PointCount == 0, "PointCount is not 0 at start-up");
        CheckSize();
        startPicture_ = Snapshot();
        model_ = startPicture_;
        CheckPalette();
        CheckNoBox();
    }

    void Run(int events, const Weights& weights) {
        walkPercent_ = weights.walk;
        const int total = weights.press + weights.doubleClick + weights.chord + weights.draw + weights.clear;
        for (int i = 0; i < events && failure_.isEmpty(); ++i) {
            eventIndex_ = i;
            int pick = static_cast<int>(rng_() % static_cast<std::uint32_t>(total));
            Kind kind = Kind::Clear;
            if ((pick -= weights.press) < 0) {
                kind = Kind::Press;
            } else if ((pick -= weights.doubleClick) < 0) {
                kind = Kind::DoubleClick;
            } else if ((pick -= weights.chord) < 0) {
                kind = Kind::Chord;
            } else if ((pick -= weights.draw) < 0) {
                kind = Kind::Draw;
            }
            ++stats_.events[static_cast<std::size_t>(kind)];
            boxes_.clear();
            switch (kind) {
            case Kind::Press: Press(); break;
            case Kind::DoubleClick: DoubleClick(); break;
            case Kind::Chord: Chord(); break;
            case Kind::Draw: Draw(); break;
            case Kind::Clear: Clear(); break;
            }
            CheckPoints();
            CheckSize();
            stats_.maxPoints = std::max(stats_.maxPoints, graph_->PointCount);
        }
    }

private:
    // ------------------------------------------------------------ events

    void Press() {
        const QPoint at = RandomInt(0, 99) < walkPercent_ ? WalkSpot() : RandomSpot();
        const Qt::MouseButton button = RandomButton();
        lastEvent_ = QStringLiteral("press %1 at (%2, %3)").arg(ButtonName(button)).arg(at.x()).arg(at.y());
        Mouse(QTest::MousePress, button, at);
        Mouse(QTest::MouseRelease, button, at);
        Expect(at, Inside(at));
        CheckNoBox();
        CheckPicture();
    }

    // Both presses of a double click count; beside the image neither does.
    void DoubleClick() {
        const QPoint at = RandomSpot();
        const Qt::MouseButton button = RandomButton();
        lastEvent_ = QStringLiteral("double click %1 at (%2, %3)").arg(ButtonName(button)).arg(at.x()).arg(at.y());
        Mouse(QTest::MouseDClick, button, at);
        Expect(at, Inside(at));
        Expect(at, Inside(at));
        CheckNoBox();
        CheckPicture();
    }

    // A button held down on the image, a second one pressed somewhere else,
    // possibly well beside the image, then both let go.
    void Chord() {
        const QPoint first(RandomInt(0, kSide - 1), RandomInt(0, kSide - 1));
        const QPoint second = rng_() % 2 == 0 ? RandomSpot()
                                              : QPoint(RandomInt(-60, kSide + 60), RandomInt(-60, kSide + 60));
        const Qt::MouseButton held = RandomButton();
        Qt::MouseButton other = RandomButton();
        while (other == held) other = RandomButton();
        lastEvent_ = QStringLiteral("%1 held at (%2, %3), %4 pressed at (%5, %6)")
                         .arg(ButtonName(held)).arg(first.x()).arg(first.y())
                         .arg(ButtonName(other)).arg(second.x()).arg(second.y());
        Mouse(QTest::MousePress, held, first);
        Mouse(QTest::MousePress, other, second);
        Mouse(QTest::MouseRelease, other, second);
        Mouse(QTest::MouseRelease, held, second);
        Expect(first, true);
        Expect(second, true);  // grabbed by the image
        CheckNoBox();
        CheckPicture();
    }

    void Draw() {
        lastEvent_ = QStringLiteral("Draw with %1 points").arg(pressed_.size());
        QTest::mouseClick(panel_->Button2, Qt::LeftButton);

        if (pressed_.empty()) {
            Check(boxes_.size() == 1, QStringLiteral("%1 message boxes instead of one").arg(boxes_.size()));
            if (boxes_.size() == 1) {
                Check(boxes_[0].text == kNoPointsText && boxes_[0].caption == kNoPointsCaption,
                      QStringLiteral("\"%1\" / \"%2\" instead of \"Set Points by Mouse!\" / \"Error\"")
                          .arg(boxes_[0].caption, boxes_[0].text));
            }
            CheckPicture();
            return;
        }

        Check(boxes_.size() <= 1, QStringLiteral("%1 message boxes for one Draw").arg(boxes_.size()));
        for (const SeenBox& box : boxes_) {
            Check(box.caption == kFaultCaption && std::find(kFaultTexts.begin(), kFaultTexts.end(), box.text) != kFaultTexts.end(),
                  QStringLiteral("Draw with points reported \"%1\" / \"%2\"").arg(box.caption, box.text));
        }

        // Two points in one pixel column have the same x: no polynomial, a
        // fault before anything is drawn.
        std::set<int> columns;
        bool sameColumn = false;
        for (const QPoint& p : pressed_) sameColumn = !columns.insert(p.x()).second || sameColumn;
        if (sameColumn) {
            Check(boxes_.size() == 1, "Draw through two points in one column reported no fault");
            CheckPicture();
            return;
        }

        // Otherwise Draw may paint curve pixels only, over anything.
        const std::vector<std::uint8_t> now = Snapshot();
        bool changed = false;
        for (std::size_t i = 0; i < now.size(); ++i) {
            if (now[i] == model_[i]) continue;
            changed = true;
            if (now[i] != lagrange::kCurveIndex) {
                Check(false, QStringLiteral("Draw turned pixel (%1, %2) from %3 into %4")
                                 .arg(i % kSide).arg(i / kSide).arg(int{model_[i]}).arg(int{now[i]}));
                return;
            }
        }
        if (changed) ++stats_.curvesDrawn;

        // A Draw that ran to the end drew every segment whose two samples lie
        // inside the image, so both ends of it carry the curve colour.
        if (boxes_.empty()) {
            for (int j = 0; j + 1 < lagrange::kSampleCount; ++j) {
                const QPoint a = SamplePixel(j);
                const QPoint b = SamplePixel(j + 1);
                if (!Inside(a) || !Inside(b)) continue;
                Check(now[Index(a)] == lagrange::kCurveIndex && now[Index(b)] == lagrange::kCurveIndex,
                      QStringLiteral("the segment from sample %1 (%2, %3) to (%4, %5) is not drawn")
                          .arg(j).arg(a.x()).arg(a.y()).arg(b.x()).arg(b.y()));
            }
        }
        CheckPalette();
        model_ = now;
    }

    void Clear() {
        lastEvent_ = QStringLiteral("Clear with %1 points").arg(pressed_.size());
        QTest::mouseClick(panel_->Button1, Qt::LeftButton);
        pressed_.clear();
        model_ = startPicture_;
        walkColumn_ = RandomInt(0, kSide - 1);
        CheckNoBox();
        CheckPicture();
    }

    // ------------------------------------------------------------ the model

    // A press that reached the image: a point while there is room, and a mark
    // when the whole cross fits on the image.
    void Expect(QPoint at, bool reaches) {
        if (!reaches) {
            ++stats_.missed;
            return;
        }
        if (pressed_.size() >= static_cast<std::size_t>(lagrange::kPointCapacity)) {
            ++stats_.ignoredAtCap;
            return;
        }
        pressed_.push_back(at);
        ++stats_.recorded;
        if (!Inside(at)) ++stats_.recordedOutside;
        if (at.x() < kMark || at.x() >= kSide - kMark || at.y() < kMark || at.y() >= kSide - kMark) return;
        for (int d = -kMark; d <= kMark; ++d) {
            model_[Index(QPoint(at.x() + d, at.y()))] = lagrange::kMarkIndex;
            model_[Index(QPoint(at.x(), at.y() + d))] = lagrange::kMarkIndex;
        }
    }

    // ------------------------------------------------------------ checks

    void Check(bool condition, const QString& what) {
        if (!condition && failure_.isEmpty()) failure_ = what;
    }

    void CheckNoBox() {
        Check(boxes_.empty(), QStringLiteral("unexpected message box \"%1\"").arg(boxes_.empty() ? QString() : boxes_[0].text));
    }

    // The picture is exactly what the model says.
    void CheckPicture() {
        const lagrange::PaletteImage& image = graph_->Image();
        if (image.Width() != kSide || image.Height() != kSide) return;  // CheckSize reports it
        for (int y = 0; y < kSide; ++y) {
            const std::uint8_t* row = image.RowAddress(y);
            const std::uint8_t* expected = model_.data() + static_cast<std::size_t>(y) * kSide;
            if (std::memcmp(row, expected, kSide) == 0) continue;
            for (int x = 0; x < kSide; ++x) {
                if (row[x] == expected[x]) continue;
                Check(false, QStringLiteral("pixel (%1, %2) is %3, expected %4")
                                 .arg(x).arg(y).arg(int{row[x]}).arg(int{expected[x]}));
                return;
            }
        }
    }

    void CheckPalette() {
        const std::vector<std::uint8_t> now = Snapshot();
        for (std::size_t i = 0; i < now.size(); ++i) {
            if (!allowed_[now[i]]) {
                Check(false, QStringLiteral("pixel (%1, %2) holds index %3, which the program never writes")
                                 .arg(i % kSide).arg(i / kSide).arg(int{now[i]}));
                return;
            }
        }
    }

    void CheckSize() {
        const lagrange::PaletteImage& image = graph_->Image();
        Check(image.Width() == kSide && image.Height() == kSide, "the bitmap is no longer 500 x 500");
        Check(draw_->Image1->size() == QSize(kSide, kSide), "Image1 is no longer 500 x 500");
    }

    // Count and points match the model: every point is the world point of its
    // pressed pixel, and maps back onto that pixel.
    void CheckPoints() {
        const int count = graph_->PointCount;
        Check(count >= 0 && count <= lagrange::kPointCapacity, QStringLiteral("PointCount is %1").arg(count));
        Check(count == static_cast<int>(pressed_.size()),
              QStringLiteral("PointCount is %1, the model holds %2").arg(count).arg(pressed_.size()));
        if (!failure_.isEmpty()) return;
        for (std::size_t i = 0; i < pressed_.size(); ++i) {
            const QPoint p = pressed_[i];
            const WorldPoint expected{graph_->WorldX(p.x()), graph_->WorldY(p.y())};
            const WorldPoint stored = graph_->Points[i];
            if (stored == expected && graph_->ScreenX(stored.x) == p.x() && graph_->ScreenY(stored.y) == p.y()) continue;
            Check(false, QStringLiteral("Points[%1] is (%2, %3), pressed pixel (%4, %5) is (%6, %7)")
                             .arg(i).arg(stored.x, 0, 'g', 17).arg(stored.y, 0, 'g', 17)
                             .arg(p.x()).arg(p.y()).arg(expected.x, 0, 'g', 17).arg(expected.y, 0, 'g', 17));
            return;
        }
    }

    // ------------------------------------------------------------ message boxes

    // Every box is written down and answered with OK once its own event loop
    // runs. A box without OK is closed all the same, and fails the check.
    void Answer(QMessageBox& box) {
        SeenBox seen{box.windowTitle(), box.text(), box.icon(), box.button(QMessageBox::Ok) != nullptr};
        boxes_.push_back(seen);
        ++stats_.boxes[seen.text];
        const bool known = (seen.caption == kNoPointsCaption && seen.text == kNoPointsText) ||
                           (seen.caption == kFaultCaption &&
                            std::find(kFaultTexts.begin(), kFaultTexts.end(), seen.text) != kFaultTexts.end());
        Check(known, QStringLiteral("unknown message box \"%1\" / \"%2\"").arg(seen.caption, seen.text));
        Check(seen.icon == QMessageBox::Critical && seen.hasOk,
              QStringLiteral("message box \"%1\" lacks the error icon or its OK button").arg(seen.text));
        QMessageBox* target = &box;
        QTimer::singleShot(0, target, [target] {
            if (QAbstractButton* ok = target->button(QMessageBox::Ok)) {
                ok->click();
            } else {
                target->reject();
            }
        });
    }

    // ------------------------------------------------------------ input

    // Sends a mouse action to the drawing window at window (= image)
    // coordinates. QTest takes the point (0, 0) to mean "the centre", so a
    // press on the top-left pixel goes to the window system interface the same
    // way QTest's own events do, with QTest's clock and button state.
    void Mouse(QTest::MouseAction action, Qt::MouseButton button, QPoint at) {
        if (!at.isNull()) {
            switch (action) {
            case QTest::MousePress: QTest::mousePress(window_, button, Qt::NoModifier, at); break;
            case QTest::MouseRelease: QTest::mouseRelease(window_, button, Qt::NoModifier, at); break;
            case QTest::MouseDClick: QTest::mouseDClick(window_, button, Qt::NoModifier, at); break;
            default: Check(false, "unsupported mouse action"); break;
            }
            return;
        }
        const QPointF local(0, 0);
        const QPointF global = window_->mapToGlobal(QPoint(0, 0));
        auto send = [&](QEvent::Type type) {
            QTestPrivate::qtestMouseButtons.setFlag(button, type == QEvent::MouseButtonPress);
            qt_handleMouseEvent(window_, local, global, QTestPrivate::qtestMouseButtons, button, type,
                                Qt::NoModifier, QTest::lastMouseTimestamp);
        };
        QTest::lastMouseTimestamp += 1;
        if (action == QTest::MouseDClick) {
            send(QEvent::MouseButtonPress);
            send(QEvent::MouseButtonRelease);
        }
        if (action == QTest::MousePress || action == QTest::MouseDClick) send(QEvent::MouseButtonPress);
        if (action == QTest::MouseRelease || action == QTest::MouseDClick) {
            send(QEvent::MouseButtonRelease);
            QTest::lastMouseTimestamp += QTest::mouseDoubleClickInterval;
        }
        QCoreApplication::processEvents();
    }

    // Weighted towards the places where off-by-one faults live: the edges and
    // corners, the last row and column, the limits of a whole mark, a crowded
    // band of columns (steep polynomials, shared columns) and just beside the
    // image.
    QPoint RandomSpot() {
        static constexpr std::array<int, 6> kMarkLimits = {kMark - 1, kMark, kMark + 1,
                                                          kSide - kMark - 2, kSide - kMark - 1, kSide - kMark};
        static constexpr std::array<int, 6> kBeside = {-3, -2, -1, kSide, kSide + 1, kSide + 2};
        const int any = RandomInt(0, kSide - 1);
        const int category = RandomInt(0, 99);
        if (category < 40) return {any, RandomInt(0, kSide - 1)};
        if (category < 55) {
            const int edge = rng_() % 2 == 0 ? 0 : kSide - 1;
            return rng_() % 2 == 0 ? QPoint(edge, any) : QPoint(any, edge);
        }
        if (category < 60) return {rng_() % 2 == 0 ? 0 : kSide - 1, rng_() % 2 == 0 ? 0 : kSide - 1};
        if (category < 75) {
            const int limit = kMarkLimits[rng_() % kMarkLimits.size()];
            return rng_() % 2 == 0 ? QPoint(limit, any) : QPoint(any, limit);
        }
        if (category < 90) return {RandomInt(kSide / 2 - 6, kSide / 2 + 6), any};
        const int beside = kBeside[rng_() % kBeside.size()];
        const int along = RandomInt(-3, kSide + 2);
        return rng_() % 2 == 0 ? QPoint(beside, along) : QPoint(along, beside);
    }

    QPoint WalkSpot() {
        walkColumn_ = (walkColumn_ + 1) % kSide;
        return {walkColumn_, RandomInt(kMark, kSide - kMark - 1)};
    }

    Qt::MouseButton RandomButton() {
        static constexpr std::array<Qt::MouseButton, 3> kButtons = {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton};
        return kButtons[rng_() % kButtons.size()];
    }

    static QString ButtonName(Qt::MouseButton button) {
        return button == Qt::LeftButton ? QStringLiteral("left") : button == Qt::RightButton ? QStringLiteral("right")
                                                                                           : QStringLiteral("middle");
    }

    // Plain modulo keeps the sequence the same with every standard library.
    int RandomInt(int low, int high) {
        return low + static_cast<int>(rng_() % static_cast<std::uint32_t>(high - low + 1));
    }

    // ------------------------------------------------------------ helpers

    static std::size_t Index(QPoint p) {
        return static_cast<std::size_t>(p.y()) * kSide + static_cast<std::size_t>(p.x());
    }

    std::vector<std::uint8_t> Snapshot() const {
        const lagrange::PaletteImage& image = graph_->Image();
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(kSide) * kSide);
        if (image.Width() != kSide || image.Height() != kSide) return bytes;
        for (int y = 0; y < kSide; ++y) {
            std::memcpy(bytes.data() + static_cast<std::size_t>(y) * kSide, image.RowAddress(y), kSide);
        }
        return bytes;
    }

    QPoint SamplePixel(int j) const {
        const WorldPoint& sample = graph_->Curve[static_cast<std::size_t>(j)];
        return {graph_->ScreenX(sample.x), graph_->ScreenY(sample.y)};
    }

    std::mt19937 rng_;
    std::unique_ptr<TControl_Panel> panel_;
    TDraw2D* draw_ = nullptr;
    const lagrange::Graph2D* graph_ = nullptr;
    QWindow* window_ = nullptr;
    std::array<bool, 256> allowed_{};
    std::vector<std::uint8_t> startPicture_;
    std::vector<std::uint8_t> model_;
    std::vector<QPoint> pressed_;
    std::vector<SeenBox> boxes_;
    Stats stats_;
    QString failure_;
    QString lastEvent_;
    int eventIndex_ = 0;
    int walkPercent_ = 0;
    int walkColumn_ = 0;

public:
    int EventIndex() const { return eventIndex_; }
};

}  // namespace

class StormTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { previousHandler = qInstallMessageHandler(QuietHandler); }
    void cleanupTestCase() { qInstallMessageHandler(previousHandler); }

    void storm_data() {
        QTest::addColumn<quint32>("seed");
        QTest::addColumn<int>("press");
        QTest::addColumn<int>("doubleClick");
        QTest::addColumn<int>("chord");
        QTest::addColumn<int>("draw");
        QTest::addColumn<int>("clear");
        QTest::addColumn<int>("walk");
        // What the run must have met (checked at the full event count): "beside"
        // presses that missed the image, "grabbed" points recorded beyond it,
        // "cap" presses ignored at 801 points, "curve" Draws that drew, or the
        // text of a message box.
        QTest::addColumn<QStringList>("reaches");

        const QString overflow = kFaultTexts[2];
        // A little of everything: a Clear every few dozen events, Draw on
        // small and middling point sets.
        QTest::newRow("mixed") << quint32(0x5eed0001) << 820 << 60 << 40 << 50 << 30 << 0
                               << QStringList{"beside", "grabbed", "curve", kFaultTexts[0]};
        // Clear almost never: the point list fills to its 801 places, presses
        // beyond are ignored, and Draw meets the full list.
        QTest::newRow("long runs to the cap") << quint32(0x5eed0002) << 880 << 70 << 30 << 19 << 1 << 0
                                              << QStringList{"beside", "grabbed", "cap"};
        // Few points between Clears: many curves drawn, many Draws with none.
        QTest::newRow("short runs, many draws") << quint32(0x5eed0003) << 600 << 50 << 50 << 150 << 150 << 0
                                                << QStringList{"beside", "grabbed", "curve", kNoPointsText};
        // Presses on neighbouring columns: polynomials through many close nodes
        // climb far off the image or beyond the six-byte range.
        QTest::newRow("crowded columns") << quint32(0x5eed0005) << 900 << 0 << 0 << 70 << 30 << 100
                                         << QStringList{"curve", kFaultTexts[1], overflow};
    }

    void storm() {
        QFETCH(quint32, seed);
        QFETCH(int, press);
        QFETCH(int, doubleClick);
        QFETCH(int, chord);
        QFETCH(int, draw);
        QFETCH(int, clear);
        QFETCH(int, walk);
        QFETCH(QStringList, reaches);

        const int events = EventsPerSeed();
        QElapsedTimer timer;
        timer.start();
        Storm storm(seed);
        storm.Start();
        QVERIFY2(storm.Failure().isEmpty(), qPrintable(QStringLiteral("at start-up: ") + storm.Failure()));
        storm.Run(events, Weights{press, doubleClick, chord, draw, clear, walk});
        QVERIFY2(storm.Failure().isEmpty(),
                 qPrintable(QStringLiteral("seed %1, event %2 (%3): %4")
                                .arg(seed, 0, 16).arg(storm.EventIndex()).arg(storm.LastEvent(), storm.Failure())));

        const Stats& stats = storm.Statistics();
        QString boxes;
        for (const auto& [text, count] : stats.boxes) boxes += QStringLiteral(" \"%1\" %2").arg(text).arg(count);
        qInfo("%d events in %lld ms: %d presses, %d double clicks, %d chords, %d Draw, %d Clear; "
              "%d points recorded (%d beyond the image), %d presses beside it, %d ignored at 801, most %d; "
              "%d Draws drew; boxes:%s",
              events, static_cast<long long>(timer.elapsed()), stats.events[0], stats.events[1], stats.events[2],
              stats.events[3], stats.events[4], stats.recorded, stats.recordedOutside, stats.missed,
              stats.ignoredAtCap, stats.maxPoints, stats.curvesDrawn, qPrintable(boxes));

        // At the full count the storm must really have gone where it was meant
        // to go; a shortened run (STORM_EVENTS) only checks what it met.
        if (events < kDefaultEventsPerSeed) return;
        for (const QString& goal : reaches) {
            int met = 0;
            if (goal == QLatin1String("beside")) {
                met = stats.missed;
            } else if (goal == QLatin1String("grabbed")) {
                met = stats.recordedOutside;
            } else if (goal == QLatin1String("cap")) {
                met = stats.ignoredAtCap;
            } else if (goal == QLatin1String("curve")) {
                met = stats.curvesDrawn;
            } else {
                const auto found = stats.boxes.find(goal);
                met = found == stats.boxes.end() ? 0 : found->second;
            }
            QVERIFY2(met > 0, qPrintable(QStringLiteral("the storm never met: ") + goal));
        }
    }

    // Exit, the one button the storm leaves alone, still works after one:
    // it hides the drawing window and ends the running event loop with 0.
    void exitAfterStorm() {
        Storm storm(0x5eed0004);
        storm.Start();
        storm.Run(std::min(EventsPerSeed(), 300), Weights{800, 60, 40, 50, 50, 0});
        QVERIFY2(storm.Failure().isEmpty(), qPrintable(storm.LastEvent() + QStringLiteral(": ") + storm.Failure()));

        TControl_Panel& panel = storm.Panel();
        QVERIFY(panel.Draw2D->isVisible());
        QEventLoop loop;
        QTimer::singleShot(0, &loop, [&panel] { QTest::mouseClick(panel.Button3, Qt::LeftButton); });
        QTimer::singleShot(10000, &loop, [&loop] { loop.exit(99); });
        QCOMPARE(loop.exec(), 0);
        QVERIFY(panel.Draw2D->isHidden());
    }
};

QTEST_MAIN(StormTest)
#include "storm_test.moc"
