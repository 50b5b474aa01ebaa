/*
 * Declares the look types QML reads: TextStyle holds one unchanging text style, ThemeMetrics one
 * unchanging set of control sizes with twelve type-scale styles, and Theme a singleton exposing
 * colours, fonts, the metrics sets and the text scale. ThemeMetrics can only be made by its own
 * static functions, and Theme hands out those shared instances to every engine. The scheme colours
 * are derived from the seed in the implementation; every other colour, size and font name is fixed
 * in this header. Only textScale and minimumPageHeight can change, and both notify through
 * textScaleChanged.
 */
#pragma once
#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QObject>
#include <utility>

#include "core/look/tonalpalette.h"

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
    // Uncreatable from QML; its values are fixed at construction, which is what the CONSTANT
    // properties promise.
    TextStyle(qreal size, qreal lineHeight, int weight, QObject* parent = nullptr)
        : QObject(parent), m_size(size), m_lineHeight(lineHeight), m_weight(weight) {}
    [[nodiscard]] qreal size() const { return m_size; }
    [[nodiscard]] qreal lineHeight() const { return m_lineHeight; }
    [[nodiscard]] int weight() const { return m_weight; }

private:
    // A pixel size such as 13 or 32; this class applies no text scale to it.
    qreal m_size;
    qreal m_lineHeight;
    // A QFont weight value; the metrics pass QFont::Normal unless they ask for Medium or DemiBold.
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
    // Chooses by Theme::desktop(), so it always matches the set that Theme.compact reports.
    [[nodiscard]] static ThemeMetrics* workspace();

    // C++ readers for a few sizes; the other values are reached through the MEMBER properties
    // alone.
    [[nodiscard]] bool compact() const { return m_compact; }
    [[nodiscard]] qreal buttonMinHeight() const { return m_buttonMinHeight; }
    [[nodiscard]] qreal fieldMinHeight() const { return m_fieldMinHeight; }
    [[nodiscard]] qreal cardRadius() const { return m_cardRadius; }
    [[nodiscard]] qreal iconButtonSize() const { return m_iconButtonSize; }
    // Handed out as const, so C++ callers read the shared style without changing it.
    [[nodiscard]] const TextStyle* bodyMedium() const { return m_bodyMedium; }
    [[nodiscard]] const TextStyle* labelLarge() const { return m_labelLarge; }

private:
    // Standard holds the light theme's own sizes; the two workspace kinds share text sizes and
    // differ in the desktop-specific values.
    enum class Kind { Standard, WorkspaceDesktop, WorkspaceTouch };
    // Private, so only standard() and workspace() create instances, one per kind.
    explicit ThemeMetrics(Kind kind);

    // The constructor assigns every field below for each kind, so these zero and null defaults are
    // not what QML reads.
    bool m_compact = false;
    // -2 on the desktop workspace set, 0 on the other two.
    int m_visualDensity = 0;
    bool m_tapTargetPadded = true;
    // Heights include buttonInset at top and bottom: a 40 px standard button with inset 4 shows 32
    // px, while the desktop set's inset 0 shows all 32 px of its button.
    qreal m_buttonMinHeight = 0, m_buttonMinWidth = 0, m_buttonPaddingH = 0, m_buttonPaddingV = 0;
    // Workspace buttons are squarer and smaller-iconed: radius 6 against the standard 20, icons 17
    // against 18.
    qreal m_buttonIconSize = 0, m_buttonRadius = 0, m_buttonInset = 0;
    // Icon-button insets are 4 in standard and 0 in both workspace sets, so a 32 px desktop icon
    // button is visible in full.
    qreal m_iconButtonSize = 0, m_iconButtonPadding = 0, m_iconButtonIconSize = 0, m_iconButtonInset = 0;
    // 24 in standard and 18 in both workspace sets, equal to the icon-button icon size of the same
    // set.
    qreal m_iconSize = 0;
    // fieldRadius is 4 in every set; fieldAffixSize is 48 in standard and touch workspace, 34 on
    // the desktop set.
    qreal m_fieldPaddingH = 0, m_fieldPaddingV = 0, m_fieldMinHeight = 0, m_fieldAffixSize = 0,
          m_fieldRadius = 0;
    // True only for the desktop workspace set, together with its 36 px tile height.
    bool m_tileDense = false;
    // Standard tiles are 56 px tall with 16 px side padding and gap; workspace tiles use 12 and 8,
    // at 48 px for touch and 36 px for desktop.
    qreal m_tileMinHeight = 0, m_tilePaddingH = 0, m_tilePaddingV = 0, m_tileGap = 0;
    // Minimum vertical padding is 8 in standard and 4 in the workspace sets; the leading width 24
    // against 18.
    qreal m_tileMinVerticalPadding = 0, m_tileMinLeadingWidth = 0;
    // checkSize is 48 in standard and touch, 32 on the desktop set; cardRadius is 12 in standard
    // and 8 in both workspace sets.
    qreal m_checkSize = 0, m_switchHeight = 0, m_cardRadius = 0;
    // dialogPadding is 24 in every set; the insets are 40 by 24 in standard, 16 by 16 on touch and
    // 24 by 16 on desktop.
    qreal m_dialogInsetH = 0, m_dialogInsetV = 0, m_dialogPadding = 0;
    // Standard dialog actions sit 24 px from the left, right and bottom; both workspace sets use
    // 12; the top is 0 in all three.
    qreal m_dialogActionsLeft = 0, m_dialogActionsTop = 0, m_dialogActionsRight = 0,
          m_dialogActionsBottom = 0;
    // 28 in every set.
    qreal m_dialogRadius = 0;
    // In standard it points at headlineSmall; in the workspace sets it is a separate 17 px
    // DemiBold style, also a child of the metrics object.
    TextStyle* m_dialogTitle = nullptr;
    // Always the same object as bodyMedium of the same set.
    TextStyle* m_dialogContent = nullptr;
    // Each of the twelve styles is a child of its metrics object; the two workspace sets make
    // their own style objects with equal values rather than sharing pointers.
    TextStyle *m_headlineLarge = nullptr, *m_headlineMedium = nullptr, *m_headlineSmall = nullptr;
    // titleMedium and titleSmall are Medium weight in every set, titleLarge Normal; standard
    // titleMedium is 16 px at 1.5, the workspace one 13 px at 1.3.
    TextStyle *m_titleLarge = nullptr, *m_titleMedium = nullptr, *m_titleSmall = nullptr;
    // bodyLarge and bodyMedium are equal in the workspace sets, 13 px at 1.35, but differ in
    // standard, 16 and 14 px.
    TextStyle *m_bodyLarge = nullptr, *m_bodyMedium = nullptr, *m_bodySmall = nullptr;
    // labelSmall is 11 px at 1.45 in every set, the only type-scale style that stays the same
    // across all three.
    TextStyle *m_labelLarge = nullptr, *m_labelMedium = nullptr, *m_labelSmall = nullptr;
};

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
    Q_PROPERTY(QString monospaceFontFamily READ monospaceFontFamily CONSTANT)
    Q_PROPERTY(QString iconFontFamily READ iconFontFamily CONSTANT)
    Q_PROPERTY(bool desktop READ desktop CONSTANT)
    Q_PROPERTY(pelvoran::ThemeMetrics* standard READ standard CONSTANT)
    Q_PROPERTY(pelvoran::ThemeMetrics* compact READ compact CONSTANT)
    // The user's text scale, given by the host (the platform's text-size setting), shared by every engine.
    Q_PROPERTY(qreal textScale READ textScale WRITE setTextScale NOTIFY textScaleChanged)
    Q_PROPERTY(qreal minimumPageWidth READ minimumPageWidth CONSTANT)
    Q_PROPERTY(qreal minimumPageHeight READ minimumPageHeight NOTIFY textScaleChanged)
    // Narrower than this, the workspace and its pages take their compact layout.
    Q_PROPERTY(qreal compactWidth READ compactWidth CONSTANT)
    // The views' own colours, named by what they paint.
    Q_PROPERTY(QColor strongText READ strongText CONSTANT)
    Q_PROPERTY(QColor bodyText READ bodyText CONSTANT)
    Q_PROPERTY(QColor secondaryText READ secondaryText CONSTANT)
    Q_PROPERTY(QColor mutedText READ mutedText CONSTANT)
    Q_PROPERTY(QColor struckText READ struckText CONSTANT)
    Q_PROPERTY(QColor hintIcon READ hintIcon CONSTANT)
    Q_PROPERTY(QColor disabledForeground READ disabledForeground CONSTANT)
    Q_PROPERTY(QColor dangerForeground READ dangerForeground CONSTANT)
    Q_PROPERTY(QColor fieldCaption READ fieldCaption CONSTANT)
    Q_PROPERTY(QColor iconButton READ iconButton CONSTANT)
    Q_PROPERTY(QColor owedAmount READ owedAmount CONSTANT)
    Q_PROPERTY(QColor lowStock READ lowStock CONSTANT)
    Q_PROPERTY(QColor inStock READ inStock CONSTANT)
    Q_PROPERTY(QColor completedText READ completedText CONSTANT)
    Q_PROPERTY(QColor noticeText READ noticeText CONSTANT)
    Q_PROPERTY(QColor warningText READ warningText CONSTANT)
    Q_PROPERTY(QColor documentsText READ documentsText CONSTANT)
    Q_PROPERTY(QColor onRackText READ onRackText CONSTANT)
    Q_PROPERTY(QColor accountBadge READ accountBadge CONSTANT)
    Q_PROPERTY(QColor onAccountBadge READ onAccountBadge CONSTANT)
    Q_PROPERTY(QColor divider READ divider CONSTANT)
    Q_PROPERTY(QColor tile READ tile CONSTANT)
    Q_PROPERTY(QColor tilePressed READ tilePressed CONSTANT)
    Q_PROPERTY(QColor tileEmpty READ tileEmpty CONSTANT)
    Q_PROPERTY(QColor tileBorder READ tileBorder CONSTANT)
    Q_PROPERTY(QColor badge READ badge CONSTANT)
    Q_PROPERTY(QColor onBadge READ onBadge CONSTANT)
    Q_PROPERTY(QColor badgeMuted READ badgeMuted CONSTANT)
    Q_PROPERTY(QColor onBadgeMuted READ onBadgeMuted CONSTANT)
    Q_PROPERTY(QColor photoPlaceholder READ photoPlaceholder CONSTANT)
    Q_PROPERTY(QColor onPhotoPlaceholder READ onPhotoPlaceholder CONSTANT)
    Q_PROPERTY(QColor snackBar READ snackBar CONSTANT)
    Q_PROPERTY(QColor onSnackBar READ onSnackBar CONSTANT)
    Q_PROPERTY(QColor resizeHandle READ resizeHandle CONSTANT)
    Q_PROPERTY(QColor resizeHandleActive READ resizeHandleActive CONSTANT)
    Q_PROPERTY(QColor navBar READ navBar CONSTANT)
    Q_PROPERTY(QColor onNavBar READ onNavBar CONSTANT)
    Q_PROPERTY(QColor navBarSelected READ navBarSelected CONSTANT)
    Q_PROPERTY(QColor onNavBarSelected READ onNavBarSelected CONSTANT)
    Q_PROPERTY(QColor navBarHovered READ navBarHovered CONSTANT)
    Q_PROPERTY(QColor navBarDivider READ navBarDivider CONSTANT)
    Q_PROPERTY(QColor navBarScrollThumb READ navBarScrollThumb CONSTANT)
    Q_PROPERTY(QColor navBarAccountIcon READ navBarAccountIcon CONSTANT)
    Q_PROPERTY(QColor navBarUserName READ navBarUserName CONSTANT)
    Q_PROPERTY(QColor navBarLocation READ navBarLocation CONSTANT)
    Q_PROPERTY(QColor menuIcon READ menuIcon CONSTANT)
    Q_PROPERTY(QColor menuCheck READ menuCheck CONSTANT)
    Q_PROPERTY(QColor mobileBar READ mobileBar CONSTANT)
    Q_PROPERTY(QColor mobileNavSelected READ mobileNavSelected CONSTANT)
    Q_PROPERTY(QColor mobileNavHovered READ mobileNavHovered CONSTANT)
    Q_PROPERTY(QColor onMobileNavSelected READ onMobileNavSelected CONSTANT)
    Q_PROPERTY(QColor onMobileNav READ onMobileNav CONSTANT)
    Q_PROPERTY(QColor mobileMenu READ mobileMenu CONSTANT)
    Q_PROPERTY(QColor mobileMenuHandle READ mobileMenuHandle CONSTANT)
    Q_PROPERTY(QColor avatar READ avatar CONSTANT)
    Q_PROPERTY(QColor onAvatar READ onAvatar CONSTANT)
    Q_PROPERTY(QColor menuRowSelected READ menuRowSelected CONSTANT)
    Q_PROPERTY(QColor menuRowPressed READ menuRowPressed CONSTANT)
    Q_PROPERTY(QColor menuRowSelectedIcon READ menuRowSelectedIcon CONSTANT)
    Q_PROPERTY(QColor menuRowIcon READ menuRowIcon CONSTANT)
    Q_PROPERTY(QColor menuRowSelectedText READ menuRowSelectedText CONSTANT)
    Q_PROPERTY(QColor menuRowText READ menuRowText CONSTANT)
    Q_PROPERTY(QColor gridRow READ gridRow CONSTANT)
    Q_PROPERTY(QColor gridRowAlternate READ gridRowAlternate CONSTANT)
    Q_PROPERTY(QColor gridLine READ gridLine CONSTANT)
    Q_PROPERTY(QColor sheetHeader READ sheetHeader CONSTANT)
    Q_PROPERTY(QColor sheetHeaderText READ sheetHeaderText CONSTANT)
    Q_PROPERTY(QColor sheetHeaderDivider READ sheetHeaderDivider CONSTANT)
    Q_PROPERTY(QColor sheetCellText READ sheetCellText CONSTANT)
    Q_PROPERTY(QColor sheetLinkText READ sheetLinkText CONSTANT)
    Q_PROPERTY(QColor filesTableHeader READ filesTableHeader CONSTANT)
    Q_PROPERTY(QColor scrollThumb READ scrollThumb CONSTANT)
    Q_PROPERTY(QColor scrollThumbPressed READ scrollThumbPressed CONSTANT)
    Q_PROPERTY(QColor scrollTrack READ scrollTrack CONSTANT)
    Q_PROPERTY(QColor loginBackground READ loginBackground CONSTANT)
    Q_PROPERTY(QColor loginTitle READ loginTitle CONSTANT)
    Q_PROPERTY(QColor loginSubtitle READ loginSubtitle CONSTANT)
    Q_PROPERTY(QColor loginNote READ loginNote CONSTANT)
    Q_PROPERTY(QColor loginField READ loginField CONSTANT)
    Q_PROPERTY(QColor loginFieldDisabled READ loginFieldDisabled CONSTANT)
    Q_PROPERTY(QColor loginFieldBorder READ loginFieldBorder CONSTANT)
    Q_PROPERTY(QColor loginFieldLabel READ loginFieldLabel CONSTANT)
    Q_PROPERTY(QColor loginFieldLabelDisabled READ loginFieldLabelDisabled CONSTANT)
    Q_PROPERTY(QColor loginFieldIdle READ loginFieldIdle CONSTANT)
    Q_PROPERTY(QColor loginFieldTrailingIcon READ loginFieldTrailingIcon CONSTANT)
    Q_PROPERTY(QColor loginFieldTrailingIconDisabled READ loginFieldTrailingIconDisabled CONSTANT)
    Q_PROPERTY(QColor startupMessage READ startupMessage CONSTANT)
    Q_PROPERTY(QColor brandTileStart READ brandTileStart CONSTANT)
    Q_PROPERTY(QColor brandTileEnd READ brandTileEnd CONSTANT)
    Q_PROPERTY(QColor brandGlassStart READ brandGlassStart CONSTANT)
    Q_PROPERTY(QColor brandGlassEnd READ brandGlassEnd CONSTANT)
    Q_PROPERTY(QColor brandMount READ brandMount CONSTANT)
public:
    // Each instance registers itself so setTextScale can notify it; QML makes one per engine
    // through QML_SINGLETON.
    explicit Theme(QObject* parent = nullptr);
    ~Theme() override;

    // The seed the colour scheme is generated from.
    [[nodiscard]] static QColor seed() { return QColor(0x63, 0x66, 0xF1); }
    // Defined in the implementation; each returns one tone of the palettes derived from seed().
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
    // The error roles are fixed values, not derived from the seed, so they would stay put if
    // seed() changed.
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
    // shadow and scrim return the same opaque colour.
    [[nodiscard]] QColor shadow() const { return QColor(0, 0, 0); }
    [[nodiscard]] QColor scrim() const { return QColor(0, 0, 0); }
    // Page and card colours are fixed values rather than scheme roles, so they do not follow
    // seed().
    [[nodiscard]] QColor pageBackground() const { return QColor(0xF4, 0xF6, 0xF9); }
    [[nodiscard]] QColor cardBackground() const { return QColor(0xFF, 0xFF, 0xFF); }
    [[nodiscard]] QColor cardBorder() const { return QColor(0xE9, 0xED, 0xF2); }
    // One pixel in every set; the metrics sets do not touch it.
    [[nodiscard]] qreal cardBorderWidth() const { return 1; }
    // Plain family names; nothing here loads the fonts or checks that they exist.
    [[nodiscard]] QString fontFamily() const { return QStringLiteral("Noto Sans"); }
    [[nodiscard]] static QString monospaceFontFamily() { return QStringLiteral("monospace"); }
    [[nodiscard]] QString iconFontFamily() const { return QStringLiteral("Pelvoran Icons"); }
    // Settled when the code is compiled, which is why the property can be CONSTANT.
    [[nodiscard]] static bool desktop();
    // Both return process-wide objects, so every engine and every Theme instance hands out the
    // same pointers.
    [[nodiscard]] ThemeMetrics* standard() const { return ThemeMetrics::standard(); }
    // Named compact, but on a touch build it is the touch workspace set, whose own compact
    // property is false.
    [[nodiscard]] ThemeMetrics* compact() const { return ThemeMetrics::workspace(); }

    // Reads the one global value, so every engine sees the same scale.
    [[nodiscard]] static qreal textScale();
    // The host gives it through the host interface; tests set it. Values at or below 0 are ignored.
    static void setTextScale(qreal scale);
    // Stays 320 whatever the text scale, unlike the height below it.
    [[nodiscard]] qreal minimumPageWidth() const { return 320; }
    // 400 times the scale when the scale is above 1, else 400; changes notify through
    // textScaleChanged.
    [[nodiscard]] qreal minimumPageHeight() const;
    // Constexpr, so C++ code can compare widths against 760 at compile time as well as QML at run
    // time.
    [[nodiscard]] static constexpr qreal compactWidth() { return 760; }

    // Text on light surfaces.
    // Titles, names and values.
    [[nodiscard]] static QColor strongText() { return QColor::fromRgb(0x0F172A); }
    // Running text and notes.
    [[nodiscard]] static QColor bodyText() { return QColor::fromRgb(0x334155); }
    // Descriptions, counts and pager lines.
    [[nodiscard]] static QColor secondaryText() { return QColor::fromRgb(0x475569); }
    // Captions, subtitles, hints and their icons.
    [[nodiscard]] static QColor mutedText() { return QColor::fromRgb(0x64748B); }
    // A superseded value shown struck through (the list price before a discount).
    [[nodiscard]] static QColor struckText() { return QColor::fromRgb(0x94A3B8); }
    // An icon that only hints (a row's chevron).
    [[nodiscard]] static QColor hintIcon() { return QColor::fromRgb(0x94A3B8); }
    // The icon and text of a control that is off.
    [[nodiscard]] static QColor disabledForeground() { return QColor::fromRgb(0x94A3B8); }
    // A destructive action's icon and text (sign out, delete).
    [[nodiscard]] static QColor dangerForeground() { return QColor::fromRgb(0xB91C1C); }
    // The caption above a picker's field.
    [[nodiscard]] static QColor fieldCaption() { return QColor::fromRgb(0x5F6673); }
    // An icon button's icon.
    [[nodiscard]] static QColor iconButton() { return QColor::fromRgb(0x334155); }

    // Status.
    // An amount still owed.
    [[nodiscard]] static QColor owedAmount() { return QColor::fromRgb(0xB91C1C); }
    // A quantity at or below its minimum.
    [[nodiscard]] static QColor lowStock() { return QColor::fromRgb(0xDC2626); }
    // A quantity above its minimum.
    [[nodiscard]] static QColor inStock() { return QColor::fromRgb(0x059669); }
    // A finished step ("Teslim tamamlandı").
    [[nodiscard]] static QColor completedText() { return QColor::fromRgb(0x15803D); }
    // A note the user should read before acting.
    [[nodiscard]] static QColor noticeText() { return QColor::fromRgb(0x92400E); }
    // Something that needs checking.
    [[nodiscard]] static QColor warningText() { return QColor::fromRgb(0xB45309); }
    // The documents a file still carries.
    [[nodiscard]] static QColor documentsText() { return QColor::fromRgb(0x7C3AED); }
    // A line's rack when the model gives no colour of its own.
    [[nodiscard]] static QColor onRackText() { return QColor::fromRgb(0x4338CA); }
    // The customer-account badge ("Cari").
    [[nodiscard]] static QColor accountBadge() { return QColor::fromRgb(0xE0E7FF); }
    // Same value as onRackText, onBadge, onMobileNavSelected, onAvatar, menuRowSelectedIcon and
    // brandTileEnd; each is a separate getter, so changing one leaves the others as they are.
    [[nodiscard]] static QColor onAccountBadge() { return QColor::fromRgb(0x4338CA); }

    // Surfaces.
    // A thin line between sections.
    [[nodiscard]] static QColor divider() { return QColor::fromRgb(0xE2E8F0); }
    // A card in a grid of cards.
    [[nodiscard]] static QColor tile() { return QColor::fromRgb(0xFFFFFF); }
    // QColor::fromRgb ignores the alpha byte of its argument, so this and every other view colour
    // here is opaque; the value is shared with badgeMuted, mobileNavHovered, menuRowPressed and
    // sheetHeader.
    [[nodiscard]] static QColor tilePressed() { return QColor::fromRgb(0xF1F5F9); }
    // A card with nothing in it.
    [[nodiscard]] static QColor tileEmpty() { return QColor::fromRgb(0xF8FAFC); }
    // Same value as divider, gridLine, scrollTrack and navBarAccountIcon.
    [[nodiscard]] static QColor tileBorder() { return QColor::fromRgb(0xE2E8F0); }
    // An icon's round badge.
    [[nodiscard]] static QColor badge() { return QColor::fromRgb(0xEEF2FF); }
    // Same value as the other on-colours listed with onAccountBadge; badge itself shares its value
    // with avatar and menuRowSelected.
    [[nodiscard]] static QColor onBadge() { return QColor::fromRgb(0x4338CA); }
    // Its pair reuses mutedText's value for the content, and tilePressed's for the background.
    [[nodiscard]] static QColor badgeMuted() { return QColor::fromRgb(0xF1F5F9); }
    [[nodiscard]] static QColor onBadgeMuted() { return QColor::fromRgb(0x64748B); }
    // Where a photo shows before it loads or when there is none.
    [[nodiscard]] static QColor photoPlaceholder() { return QColor::fromRgb(0xEDF2F7); }
    // Same value as mutedText.
    [[nodiscard]] static QColor onPhotoPlaceholder() { return QColor::fromRgb(0x64748B); }
    // snackBar shares its value with navBarHovered; onSnackBar with tileEmpty, gridRowAlternate
    // and navBarUserName.
    [[nodiscard]] static QColor snackBar() { return QColor::fromRgb(0x1E293B); }
    [[nodiscard]] static QColor onSnackBar() { return QColor::fromRgb(0xF8FAFC); }
    // A column's resize handle.
    [[nodiscard]] static QColor resizeHandle() { return QColor::fromRgb(0xCBD5E1); }
    // Same RGB as seed(), but a fixed value: it does not follow seed() or the derived primary.
    [[nodiscard]] static QColor resizeHandleActive() { return QColor::fromRgb(0x6366F1); }

    // The wide layout's dark top bar and its account menu.
    [[nodiscard]] static QColor navBar() { return QColor::fromRgb(0x0F172A); }
    // A section button's icon and label, and the account menu's arrow.
    [[nodiscard]] static QColor onNavBar() { return QColor::fromRgb(0xCBD5E1); }
    // The current section's button.
    [[nodiscard]] static QColor navBarSelected() { return QColor::fromRgb(0x312E81); }
    // Same value as tile, mobileBar and the other fixed whites in this class.
    [[nodiscard]] static QColor onNavBarSelected() { return QColor::fromRgb(0xFFFFFF); }
    [[nodiscard]] static QColor navBarHovered() { return QColor::fromRgb(0x1E293B); }
    // Same value as bodyText, iconButton, menuIcon and sheetHeaderText.
    [[nodiscard]] static QColor navBarDivider() { return QColor::fromRgb(0x334155); }
    // Same value as secondaryText and menuRowIcon.
    [[nodiscard]] static QColor navBarScrollThumb() { return QColor::fromRgb(0x475569); }
    [[nodiscard]] static QColor navBarAccountIcon() { return QColor::fromRgb(0xE2E8F0); }
    [[nodiscard]] static QColor navBarUserName() { return QColor::fromRgb(0xF8FAFC); }
    // Same value as struckText, hintIcon, disabledForeground and scrollThumb.
    [[nodiscard]] static QColor navBarLocation() { return QColor::fromRgb(0x94A3B8); }
    // An account menu entry's icon.
    [[nodiscard]] static QColor menuIcon() { return QColor::fromRgb(0x334155); }
    // The mark on the current entry.
    [[nodiscard]] static QColor menuCheck() { return QColor::fromRgb(0x4F46E5); }

    // The compact layout's bottom bar and its menu sheet.
    [[nodiscard]] static QColor mobileBar() { return QColor::fromRgb(0xFFFFFF); }
    // The current section's pill.
    [[nodiscard]] static QColor mobileNavSelected() { return QColor::fromRgb(0xE0E7FF); }
    [[nodiscard]] static QColor mobileNavHovered() { return QColor::fromRgb(0xF1F5F9); }
    // Pairs with mobileNavSelected, whose value equals accountBadge.
    [[nodiscard]] static QColor onMobileNavSelected() { return QColor::fromRgb(0x4338CA); }
    // Same value as mutedText.
    [[nodiscard]] static QColor onMobileNav() { return QColor::fromRgb(0x64748B); }
    // The menu sheet.
    [[nodiscard]] static QColor mobileMenu() { return QColor::fromRgb(0xFFFFFF); }
    // Same value as resizeHandle, onNavBar and sheetHeaderDivider.
    [[nodiscard]] static QColor mobileMenuHandle() { return QColor::fromRgb(0xCBD5E1); }
    // The signed-in user's round mark.
    [[nodiscard]] static QColor avatar() { return QColor::fromRgb(0xEEF2FF); }
    // avatar equals badge, and onAvatar equals onBadge.
    [[nodiscard]] static QColor onAvatar() { return QColor::fromRgb(0x4338CA); }
    // A menu sheet row of the current section.
    [[nodiscard]] static QColor menuRowSelected() { return QColor::fromRgb(0xEEF2FF); }
    [[nodiscard]] static QColor menuRowPressed() { return QColor::fromRgb(0xF1F5F9); }
    [[nodiscard]] static QColor menuRowSelectedIcon() { return QColor::fromRgb(0x4338CA); }
    [[nodiscard]] static QColor menuRowIcon() { return QColor::fromRgb(0x475569); }
    // Same value as navBarSelected and sheetLinkText.
    [[nodiscard]] static QColor menuRowSelectedText() { return QColor::fromRgb(0x312E81); }
    // Same value as strongText, navBar and sheetCellText.
    [[nodiscard]] static QColor menuRowText() { return QColor::fromRgb(0x0F172A); }

    // Tables.
    [[nodiscard]] static QColor gridRow() { return QColor::fromRgb(0xFFFFFF); }
    // Every other row.
    [[nodiscard]] static QColor gridRowAlternate() { return QColor::fromRgb(0xF8FAFC); }
    // The lines between rows and cells.
    [[nodiscard]] static QColor gridLine() { return QColor::fromRgb(0xE2E8F0); }
    // The catalogue sheet's header row.
    [[nodiscard]] static QColor sheetHeader() { return QColor::fromRgb(0xF1F5F9); }
    // Its column titles and sort arrow.
    [[nodiscard]] static QColor sheetHeaderText() { return QColor::fromRgb(0x334155); }
    // The lines between and below its column titles.
    [[nodiscard]] static QColor sheetHeaderDivider() { return QColor::fromRgb(0xCBD5E1); }
    // Same value as strongText.
    [[nodiscard]] static QColor sheetCellText() { return QColor::fromRgb(0x0F172A); }
    // A cell that opens the product.
    [[nodiscard]] static QColor sheetLinkText() { return QColor::fromRgb(0x312E81); }
    // The daily files table's header row.
    [[nodiscard]] static QColor filesTableHeader() { return QColor::fromRgb(0xEEF2F7); }
    // A table's scroll bar.
    [[nodiscard]] static QColor scrollThumb() { return QColor::fromRgb(0x94A3B8); }
    // The pressed thumb takes mutedText's value, the idle one that of hintIcon.
    [[nodiscard]] static QColor scrollThumbPressed() { return QColor::fromRgb(0x64748B); }
    // Same value as divider.
    [[nodiscard]] static QColor scrollTrack() { return QColor::fromRgb(0xE2E8F0); }

    // Start-up: sign-in, the storage error and the brand mark.
    [[nodiscard]] static QColor loginBackground() { return QColor::fromRgb(0xF1F3F5); }
    // The sign-in colours form their own set; none shares a value with strongText or bodyText.
    [[nodiscard]] static QColor loginTitle() { return QColor::fromRgb(0x111827); }
    [[nodiscard]] static QColor loginSubtitle() { return QColor::fromRgb(0x4B5563); }
    // The privacy note under the form.
    [[nodiscard]] static QColor loginNote() { return QColor::fromRgb(0x6B7280); }
    [[nodiscard]] static QColor loginField() { return QColor::fromRgb(0xFFFFFF); }
    [[nodiscard]] static QColor loginFieldDisabled() { return QColor::fromRgb(0xF3F4F6); }
    [[nodiscard]] static QColor loginFieldBorder() { return QColor::fromRgb(0xC4C9D2); }
    // The field's caption above it.
    [[nodiscard]] static QColor loginFieldLabel() { return QColor::fromRgb(0x1F2937); }
    // Same value as loginNote and loginFieldIdle.
    [[nodiscard]] static QColor loginFieldLabelDisabled() { return QColor::fromRgb(0x6B7280); }
    // The icon and floating label while the field has no focus.
    [[nodiscard]] static QColor loginFieldIdle() { return QColor::fromRgb(0x6B7280); }
    // Same value as loginSubtitle.
    [[nodiscard]] static QColor loginFieldTrailingIcon() { return QColor::fromRgb(0x4B5563); }
    [[nodiscard]] static QColor loginFieldTrailingIconDisabled() { return QColor::fromRgb(0x9CA3AF); }
    // Why the workspace or the storage is unavailable.
    [[nodiscard]] static QColor startupMessage() { return QColor::fromRgb(0x5F6B7A); }
    [[nodiscard]] static QColor brandTileStart() { return QColor::fromRgb(0x7C7FF5); }
    [[nodiscard]] static QColor brandTileEnd() { return QColor::fromRgb(0x4338CA); }
    [[nodiscard]] static QColor brandGlassStart() { return QColor::fromRgb(0xFFFFFF); }
    [[nodiscard]] static QColor brandGlassEnd() { return QColor::fromRgb(0xDDE3FF); }
    // brandGlassStart and this share the white of tile and loginField.
    [[nodiscard]] static QColor brandMount() { return QColor::fromRgb(0xFFFFFF); }

Q_SIGNALS:
    // Emitted by setTextScale on every registered Theme at once; a rejected or unchanged value
    // emits nothing.
    void textScaleChanged();
};

}  // namespace pelvoran
