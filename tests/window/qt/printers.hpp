// How a failing row shows Qt's values: as text and numbers, not as bytes.
#pragma once

#include <QColor>
#include <QRect>
#include <QSize>
#include <QString>

#include <ostream>

inline std::ostream& operator<<(std::ostream& out, const QString& text) { return out << text.toStdString(); }
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text << '"'; }
inline void PrintTo(const QSize& size, std::ostream* out) { *out << size.width() << 'x' << size.height(); }
inline void PrintTo(const QRect& r, std::ostream* out)
{
    *out << r.width() << 'x' << r.height() << " at (" << r.x() << ", " << r.y() << ')';
}
inline void PrintTo(const QColor& colour, std::ostream* out) { *out << colour.name(QColor::HexArgb).toStdString(); }
