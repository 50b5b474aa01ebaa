#pragma once
#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QObject>
#include <utility>

namespace pelvoran {

// One text style: pixel size, line height as a multiple of the size (0: the font's own) and weight.
class TextStyle : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Read from Theme")
    Q_PROPERTY(qreal size READ size CONSTANT)
    Q_PROPERTY(qreal lineHeight READ lineHeight CONSTANT)
    Q_PROPERTY(int weight READ weight CONSTANT)
public:
    TextStyle(qreal size, qreal lineHeight, int weight, QObject* parent = nullptr)
        : QObject(parent), m_size(size), m_lineHeight(lineHeight), m_weight(weight) {}
    [[nodiscard]] qreal size() const { return m_size; }
    [[nodiscard]] qreal lineHeight() const { return m_lineHeight; }
    [[nodiscard]] int weight() const { return m_weight; }

private:
    qreal m_size;
    qreal m_lineHeight;
    int m_weight;
};

// The sizes every control reads: the light theme's standard set, or the compact set of the workspace.
// Heights include the tap target's insets; the visible part is the height minus twice the inset.
class ThemeMetrics : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Read from Theme or Density")
    Q_PROPERTY(bool compact MEMBER m_compact CONSTANT)
    Q_PROPERTY(int visualDensity MEMBER m_visualDensity CONSTANT)
    Q_PROPERTY(bool tapTargetPadded MEMBER m_tapTargetPadded CONSTANT)

    Q_PROPERTY(qreal buttonMinHeight MEMBER m_buttonMinHeight CONSTANT)
    Q_PROPERTY(qreal buttonMinWidth MEMBER m_buttonMinWidth CONSTANT)
    Q_PROPERTY(qreal buttonPaddingH MEMBER m_buttonPaddingH CONSTANT)
    Q_PROPERTY(qreal buttonPaddingV MEMBER m_buttonPaddingV CONSTANT)
    Q_PROPERTY(qreal buttonIconSize MEMBER m_buttonIconSize CONSTANT)
    Q_PROPERTY(qreal buttonRadius MEMBER m_buttonRadius CONSTANT)
    Q_PROPERTY(qreal buttonInset MEMBER m_buttonInset CONSTANT)

    Q_PROPERTY(qreal iconButtonSize MEMBER m_iconButtonSize CONSTANT)
    Q_PROPERTY(qreal iconButtonPadding MEMBER m_iconButtonPadding CONSTANT)
    Q_PROPERTY(qreal iconButtonIconSize MEMBER m_iconButtonIconSize CONSTANT)
    Q_PROPERTY(qreal iconButtonInset MEMBER m_iconButtonInset CONSTANT)
    Q_PROPERTY(qreal iconSize MEMBER m_iconSize CONSTANT)

    Q_PROPERTY(qreal fieldPaddingH MEMBER m_fieldPaddingH CONSTANT)
    Q_PROPERTY(qreal fieldPaddingV MEMBER m_fieldPaddingV CONSTANT)
    Q_PROPERTY(qreal fieldMinHeight MEMBER m_fieldMinHeight CONSTANT)
    Q_PROPERTY(qreal fieldAffixSize MEMBER m_fieldAffixSize CONSTANT)
    Q_PROPERTY(qreal fieldRadius MEMBER m_fieldRadius CONSTANT)

    Q_PROPERTY(bool tileDense MEMBER m_tileDense CONSTANT)
    Q_PROPERTY(qreal tileMinHeight MEMBER m_tileMinHeight CONSTANT)
    Q_PROPERTY(qreal tilePaddingH MEMBER m_tilePaddingH CONSTANT)
    Q_PROPERTY(qreal tilePaddingV MEMBER m_tilePaddingV CONSTANT)
    Q_PROPERTY(qreal tileGap MEMBER m_tileGap CONSTANT)
    Q_PROPERTY(qreal tileMinVerticalPadding MEMBER m_tileMinVerticalPadding CONSTANT)
    Q_PROPERTY(qreal tileMinLeadingWidth MEMBER m_tileMinLeadingWidth CONSTANT)

    Q_PROPERTY(qreal checkSize MEMBER m_checkSize CONSTANT)
    Q_PROPERTY(qreal switchHeight MEMBER m_switchHeight CONSTANT)
    Q_PROPERTY(qreal cardRadius MEMBER m_cardRadius CONSTANT)

    Q_PROPERTY(qreal dialogInsetH MEMBER m_dialogInsetH CONSTANT)
    Q_PROPERTY(qreal dialogInsetV MEMBER m_dialogInsetV CONSTANT)
    Q_PROPERTY(qreal dialogPadding MEMBER m_dialogPadding CONSTANT)
    Q_PROPERTY(qreal dialogActionsLeft MEMBER m_dialogActionsLeft CONSTANT)
    Q_PROPERTY(qreal dialogActionsTop MEMBER m_dialogActionsTop CONSTANT)
    Q_PROPERTY(qreal dialogActionsRight MEMBER m_dialogActionsRight CONSTANT)
    Q_PROPERTY(qreal dialogActionsBottom MEMBER m_dialogActionsBottom CONSTANT)
    Q_PROPERTY(qreal dialogRadius MEMBER m_dialogRadius CONSTANT)
    Q_PROPERTY(pelvoran::TextStyle* dialogTitle MEMBER m_dialogTitle CONSTANT)
    Q_PROPERTY(pelvoran::TextStyle* dialogContent MEMBER m_dialogContent CONSTANT)

    Q_PROPERTY(pelvoran::TextStyle* headlineLarge MEMBER m_headlineLarge CONSTANT)
    Q_PROPERTY(pelvoran::TextStyle* headlineMedium MEMBER m_headlineMedium CONSTANT)
    Q_PROPERTY(pelvoran::TextStyle* headlineSmall MEMBER m_headlineSmall CONSTANT)
    Q_PROPERTY(pelvoran::TextStyle* titleLarge MEMBER m_titleLarge CONSTANT)
    Q_PROPERTY(pelvoran::TextStyle* titleMedium MEMBER m_titleMedium CONSTANT)
    Q_PROPERTY(pelvoran::TextStyle* titleSmall MEMBER m_titleSmall CONSTANT)
    Q_PROPERTY(pelvoran::TextStyle* bodyLarge MEMBER m_bodyLarge CONSTANT)
    Q_PROPERTY(pelvoran::TextStyle* bodyMedium MEMBER m_bodyMedium CONSTANT)
    Q_PROPERTY(pelvoran::TextStyle* bodySmall MEMBER m_bodySmall CONSTANT)
    Q_PROPERTY(pelvoran::TextStyle* labelLarge MEMBER m_labelLarge CONSTANT)
    Q_PROPERTY(pelvoran::TextStyle* labelMedium MEMBER m_labelMedium CONSTANT)
    Q_PROPERTY(pelvoran::TextStyle* labelSmall MEMBER m_labelSmall CONSTANT)
public:
    // The light theme's own sizes (outside the workspace).
    [[nodiscard]] static ThemeMetrics* standard();
    // The workspace's sizes: the desktop set on Windows, macOS and Linux, else the touch set.
    [[nodiscard]] static ThemeMetrics* workspace(bool desktop);
    [[nodiscard]] static ThemeMetrics* workspace();

    [[nodiscard]] bool compact() const { return m_compact; }
    [[nodiscard]] qreal buttonMinHeight() const { return m_buttonMinHeight; }
    [[nodiscard]] qreal fieldMinHeight() const { return m_fieldMinHeight; }
    [[nodiscard]] qreal cardRadius() const { return m_cardRadius; }
    [[nodiscard]] qreal iconButtonSize() const { return m_iconButtonSize; }
    [[nodiscard]] const TextStyle* bodyMedium() const { return m_bodyMedium; }
    [[nodiscard]] const TextStyle* labelLarge() const { return m_labelLarge; }

private:
    enum class Kind { Standard, WorkspaceDesktop, WorkspaceTouch };
    explicit ThemeMetrics(Kind kind);

    bool m_compact = false;
    int m_visualDensity = 0;
    bool m_tapTargetPadded = true;
    qreal m_buttonMinHeight = 0, m_buttonMinWidth = 0, m_buttonPaddingH = 0, m_buttonPaddingV = 0;
    qreal m_buttonIconSize = 0, m_buttonRadius = 0, m_buttonInset = 0;
    qreal m_iconButtonSize = 0, m_iconButtonPadding = 0, m_iconButtonIconSize = 0, m_iconButtonInset = 0;
    qreal m_iconSize = 0;
    qreal m_fieldPaddingH = 0, m_fieldPaddingV = 0, m_fieldMinHeight = 0, m_fieldAffixSize = 0,
          m_fieldRadius = 0;
    bool m_tileDense = false;
    qreal m_tileMinHeight = 0, m_tilePaddingH = 0, m_tilePaddingV = 0, m_tileGap = 0;
    qreal m_tileMinVerticalPadding = 0, m_tileMinLeadingWidth = 0;
    qreal m_checkSize = 0, m_switchHeight = 0, m_cardRadius = 0;
    qreal m_dialogInsetH = 0, m_dialogInsetV = 0, m_dialogPadding = 0;
    qreal m_dialogActionsLeft = 0, m_dialogActionsTop = 0, m_dialogActionsRight = 0,
          m_dialogActionsBottom = 0;
    qreal m_dialogRadius = 0;
    TextStyle* m_dialogTitle = nullptr;
    TextStyle* m_dialogContent = nullptr;
    TextStyle *m_headlineLarge = nullptr, *m_headlineMedium = nullptr, *m_headlineSmall = nullptr;
    TextStyle *m_titleLarge = nullptr, *m_titleMedium = nullptr, *m_titleSmall = nullptr;
    TextStyle *m_bodyLarge = nullptr, *m_bodyMedium = nullptr, *m_bodySmall = nullptr;
    TextStyle *m_labelLarge = nullptr, *m_labelMedium = nullptr, *m_labelSmall = nullptr;
};

// A tone of a tonal palette: hue and chroma (CIE LCh) kept, lightness L* = tone (0 black … 100 white),
// chroma lowered until the colour fits sRGB.
[[nodiscard]] QColor paletteTone(qreal hue, qreal chroma, qreal tone);
// Hue and chroma of a colour in CIE LCh.
[[nodiscard]] std::pair<qreal, qreal> hueAndChroma(const QColor& color);
[[nodiscard]] qreal lightness(const QColor& color);

// The one light theme (colour scheme from one seed colour), read by every control.
class Theme : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QColor seed READ seed CONSTANT)
    Q_PROPERTY(QColor primary READ primary CONSTANT)
    Q_PROPERTY(QColor onPrimary READ onPrimary CONSTANT)
    Q_PROPERTY(QColor primaryContainer READ primaryContainer CONSTANT)
    Q_PROPERTY(QColor onPrimaryContainer READ onPrimaryContainer CONSTANT)
    Q_PROPERTY(QColor secondary READ secondary CONSTANT)
    Q_PROPERTY(QColor onSecondary READ onSecondary CONSTANT)
    Q_PROPERTY(QColor secondaryContainer READ secondaryContainer CONSTANT)
    Q_PROPERTY(QColor onSecondaryContainer READ onSecondaryContainer CONSTANT)
    Q_PROPERTY(QColor tertiary READ tertiary CONSTANT)
    Q_PROPERTY(QColor onTertiary READ onTertiary CONSTANT)
    Q_PROPERTY(QColor tertiaryContainer READ tertiaryContainer CONSTANT)
    Q_PROPERTY(QColor onTertiaryContainer READ onTertiaryContainer CONSTANT)
    Q_PROPERTY(QColor error READ error CONSTANT)
    Q_PROPERTY(QColor onError READ onError CONSTANT)
    Q_PROPERTY(QColor errorContainer READ errorContainer CONSTANT)
    Q_PROPERTY(QColor onErrorContainer READ onErrorContainer CONSTANT)
    Q_PROPERTY(QColor surface READ surface CONSTANT)
    Q_PROPERTY(QColor onSurface READ onSurface CONSTANT)
    Q_PROPERTY(QColor surfaceVariant READ surfaceVariant CONSTANT)
    Q_PROPERTY(QColor onSurfaceVariant READ onSurfaceVariant CONSTANT)
    Q_PROPERTY(QColor surfaceContainerLowest READ surfaceContainerLowest CONSTANT)
    Q_PROPERTY(QColor surfaceContainerLow READ surfaceContainerLow CONSTANT)
    Q_PROPERTY(QColor surfaceContainer READ surfaceContainer CONSTANT)
    Q_PROPERTY(QColor surfaceContainerHigh READ surfaceContainerHigh CONSTANT)
    Q_PROPERTY(QColor surfaceContainerHighest READ surfaceContainerHighest CONSTANT)
    Q_PROPERTY(QColor outline READ outline CONSTANT)
    Q_PROPERTY(QColor outlineVariant READ outlineVariant CONSTANT)
    Q_PROPERTY(QColor inverseSurface READ inverseSurface CONSTANT)
    Q_PROPERTY(QColor inverseOnSurface READ inverseOnSurface CONSTANT)
    Q_PROPERTY(QColor inversePrimary READ inversePrimary CONSTANT)
    Q_PROPERTY(QColor shadow READ shadow CONSTANT)
    Q_PROPERTY(QColor scrim READ scrim CONSTANT)
    Q_PROPERTY(QColor pageBackground READ pageBackground CONSTANT)
    Q_PROPERTY(QColor cardBackground READ cardBackground CONSTANT)
    Q_PROPERTY(QColor cardBorder READ cardBorder CONSTANT)
    Q_PROPERTY(qreal cardBorderWidth READ cardBorderWidth CONSTANT)
    Q_PROPERTY(QString fontFamily READ fontFamily CONSTANT)
    Q_PROPERTY(QString iconFontFamily READ iconFontFamily CONSTANT)
    Q_PROPERTY(bool desktop READ desktop CONSTANT)
    Q_PROPERTY(pelvoran::ThemeMetrics* standard READ standard CONSTANT)
    Q_PROPERTY(pelvoran::ThemeMetrics* compact READ compact CONSTANT)
    // The user's text scale (Windows: the text-size setting; elsewhere 1), shared by every engine.
    Q_PROPERTY(qreal textScale READ textScale WRITE setTextScale NOTIFY textScaleChanged)
    Q_PROPERTY(qreal minimumPageWidth READ minimumPageWidth CONSTANT)
    Q_PROPERTY(qreal minimumPageHeight READ minimumPageHeight NOTIFY textScaleChanged)
public:
    explicit Theme(QObject* parent = nullptr);
    ~Theme() override;

    // The seed the colour scheme is generated from.
    [[nodiscard]] static QColor seed() { return QColor(0x63, 0x66, 0xF1); }
    [[nodiscard]] QColor primary() const;
    [[nodiscard]] QColor onPrimary() const;
    [[nodiscard]] QColor primaryContainer() const;
    [[nodiscard]] QColor onPrimaryContainer() const;
    [[nodiscard]] QColor secondary() const;
    [[nodiscard]] QColor onSecondary() const;
    [[nodiscard]] QColor secondaryContainer() const;
    [[nodiscard]] QColor onSecondaryContainer() const;
    [[nodiscard]] QColor tertiary() const;
    [[nodiscard]] QColor onTertiary() const;
    [[nodiscard]] QColor tertiaryContainer() const;
    [[nodiscard]] QColor onTertiaryContainer() const;
    [[nodiscard]] QColor error() const { return QColor(0xB3, 0x26, 0x1E); }
    [[nodiscard]] QColor onError() const { return QColor(0xFF, 0xFF, 0xFF); }
    [[nodiscard]] QColor errorContainer() const { return QColor(0xF9, 0xDE, 0xDC); }
    [[nodiscard]] QColor onErrorContainer() const { return QColor(0x41, 0x0E, 0x0B); }
    [[nodiscard]] QColor surface() const;
    [[nodiscard]] QColor onSurface() const;
    [[nodiscard]] QColor surfaceVariant() const;
    [[nodiscard]] QColor onSurfaceVariant() const;
    [[nodiscard]] QColor surfaceContainerLowest() const;
    [[nodiscard]] QColor surfaceContainerLow() const;
    [[nodiscard]] QColor surfaceContainer() const;
    [[nodiscard]] QColor surfaceContainerHigh() const;
    [[nodiscard]] QColor surfaceContainerHighest() const;
    [[nodiscard]] QColor outline() const;
    [[nodiscard]] QColor outlineVariant() const;
    [[nodiscard]] QColor inverseSurface() const;
    [[nodiscard]] QColor inverseOnSurface() const;
    [[nodiscard]] QColor inversePrimary() const;
    [[nodiscard]] QColor shadow() const { return QColor(0, 0, 0); }
    [[nodiscard]] QColor scrim() const { return QColor(0, 0, 0); }
    [[nodiscard]] QColor pageBackground() const { return QColor(0xF4, 0xF6, 0xF9); }
    [[nodiscard]] QColor cardBackground() const { return QColor(0xFF, 0xFF, 0xFF); }
    [[nodiscard]] QColor cardBorder() const { return QColor(0xE9, 0xED, 0xF2); }
    [[nodiscard]] qreal cardBorderWidth() const { return 1; }
    [[nodiscard]] QString fontFamily() const { return QStringLiteral("Noto Sans"); }
    [[nodiscard]] QString iconFontFamily() const { return QStringLiteral("Pelvoran Icons"); }
    [[nodiscard]] static bool desktop();
    [[nodiscard]] ThemeMetrics* standard() const { return ThemeMetrics::standard(); }
    [[nodiscard]] ThemeMetrics* compact() const { return ThemeMetrics::workspace(); }

    [[nodiscard]] static qreal textScale();
    // Tests set it; on Windows the host feeds the system's text scale. Values at or below 0 are ignored.
    static void setTextScale(qreal scale);
    [[nodiscard]] qreal minimumPageWidth() const { return 320; }
    [[nodiscard]] qreal minimumPageHeight() const;

Q_SIGNALS:
    void textScaleChanged();
};

}  // namespace pelvoran
