/*
 * Hands fixed colors and font family names to QML as one singleton. Each property is CONSTANT, so
 * bindings read a value once and never get a change signal; a new value needs a rebuild, not a
 * runtime switch.
 */
#pragma once
#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QObject>

namespace pelvoran {

// The one light theme, read by every control.
class Theme : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QColor seed READ seed CONSTANT)
    Q_PROPERTY(QColor primary READ primary CONSTANT)
    Q_PROPERTY(QColor pageBackground READ pageBackground CONSTANT)
    Q_PROPERTY(QColor cardBackground READ cardBackground CONSTANT)
    Q_PROPERTY(QColor cardBorder READ cardBorder CONSTANT)
    Q_PROPERTY(QString fontFamily READ fontFamily CONSTANT)
    Q_PROPERTY(QString iconFontFamily READ iconFontFamily CONSTANT)
public:
    using QObject::QObject;
    [[nodiscard]] QColor seed() const { return QColor(0x63, 0x66, 0xF1); }
    // The primary color is the seed itself, so a change to seed moves both.
    [[nodiscard]] QColor primary() const { return seed(); }
    [[nodiscard]] QColor pageBackground() const { return QColor(0xF4, 0xF6, 0xF9); }
    // Cards are opaque and sit on the page background, set apart from it by their own border
    // color.
    [[nodiscard]] QColor cardBackground() const { return QColor(0xFF, 0xFF, 0xFF); }
    [[nodiscard]] QColor cardBorder() const { return QColor(0xE9, 0xED, 0xF2); }
    [[nodiscard]] QString fontFamily() const { return QStringLiteral("Noto Sans"); }
    [[nodiscard]] QString iconFontFamily() const { return QStringLiteral("Material Icons"); }
};

}  // namespace pelvoran
