#include "window/qt/widgets.hpp"

#include <QKeyEvent>
#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace rechner {
namespace {

bool highContrastLook = false;

// The keyboard focus: a ring two pixels wide in the control's text colour,
// which every look sets apart from the face it stands on, just inside the
// control's one-pixel edge.
constexpr int kRingInset = 1;
constexpr int kRingWidth = 2;
static_assert(kFocusRingRoom == kRingInset + kRingWidth);

void drawFocusRing(QPainter& painter, const QRect& area, const QColor& colour)
{
    const QRect ring = area.adjusted(kRingInset, kRingInset, -kRingInset, -kRingInset);
    painter.fillRect(ring.left(), ring.top(), ring.width(), kRingWidth, colour);
    painter.fillRect(ring.left(), ring.bottom() - kRingWidth + 1, ring.width(), kRingWidth, colour);
    painter.fillRect(ring.left(), ring.top(), kRingWidth, ring.height(), colour);
    painter.fillRect(ring.right() - kRingWidth + 1, ring.top(), kRingWidth, ring.height(), colour);
}

// The high-contrast boundary of a control: one pixel, on its edge; filled,
// not stroked, so that it covers its pixels whole at any device pixel ratio.
void drawBoundary(QPainter& painter, const QRect& area, const QColor& colour)
{
    painter.fillRect(area.left(), area.top(), area.width(), 1, colour);
    painter.fillRect(area.left(), area.bottom(), area.width(), 1, colour);
    painter.fillRect(area.left(), area.top(), 1, area.height(), colour);
    painter.fillRect(area.right(), area.top(), 1, area.height(), colour);
}

} // namespace

void setHighContrastLook(bool high)
{
    highContrastLook = high;
}

void TextField::paintEvent(QPaintEvent* event)
{
    QLineEdit::paintEvent(event);
    if (!hasFocus() && !highContrastLook) {
        return;
    }
    QPainter painter(this);
    if (highContrastLook) {
        drawBoundary(painter, rect(), palette().color(QPalette::Text));
    }
    if (hasFocus()) {
        drawFocusRing(painter, rect(), palette().color(QPalette::Text));
    }
}

void WrappingButton::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (!event->isAutoRepeat()) {
            click();
        }
        event->accept();
        return;
    }
    QPushButton::keyPressEvent(event);
}

void WrappingButton::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const QString caption = option.text;
    option.text.clear();
    painter.drawControl(QStyle::CE_PushButton, option);
    const QRect area = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    painter.drawItemText(area, Qt::AlignCenter | Qt::TextWordWrap, option.palette, isEnabled(), caption.trimmed(),
                         QPalette::ButtonText);
    const QColor text = option.palette.color(QPalette::ButtonText);
    if (highContrastLook) {
        drawBoundary(painter, rect(), text);
    }
    if (hasFocus()) {
        drawFocusRing(painter, rect(), text);
    }
}

} // namespace rechner
