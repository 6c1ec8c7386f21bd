#pragma once

// The rules of the answer sheet that every drill screen shares, as plain functions:
// the reading of a typed number, the marking of a sheet and the box that Enter
// moves to. The windows read their controls into these structures, call the
// functions and write the results back.

#include <QRgb>
#include <QString>
#include <QVariant>
#include <QVector>

#include <array>
#include <cstdint>

namespace drill {

inline constexpr int CellCount = 21;   // CorrectAns and Scored, cells 0 to 20

inline constexpr QRgb ColourBlack = qRgb(0, 0, 0);
inline constexpr QRgb ColourRight = qRgb(0, 80, 0);
inline constexpr QRgb ColourWrong = qRgb(255, 0, 0);
inline constexpr QRgb ColourFocus = qRgb(255, 255, 0);
inline constexpr QRgb ColourWhite = qRgb(255, 255, 255);

// The four prompts of the status bar's third panel.
inline const QString StartPrompt = QStringLiteral(" 問題作成ﾎﾞﾀﾝを押して下さい！");
inline const QString InputPrompt = QStringLiteral(" テンキーで答えを入力して下さい！ ");
inline const QString CorrectionPrompt = QStringLiteral(" 間違った箇所を訂正しましょう！");
inline const QString AllRightPrompt = QStringLiteral(" 全問正解です！良く頑張りましたね。");

// The box of a typed answer that is not a number.
inline const QString InputErrorTitle = QStringLiteral("入力エラー");
inline const QString InputErrorText = QStringLiteral("未入力の解答欄があるか、数値以外の\n文字が入力されています！");

// Texts of the run-time errors a conversion or a control array can raise.
inline const QString TypeMismatchText = QStringLiteral("型が一致しません。");
inline const QString NullUseText = QStringLiteral("Null の使い方が不正です。");
inline const QString OverflowText = QStringLiteral("オーバーフローしました。");
inline const QString IndexOutOfRangeText = QStringLiteral("インデックスが有効範囲にありません。");

// ---- Reading a number ---------------------------------------------------------
enum class Conversion { Ok, TypeMismatch, Overflow, Null };

// A typed text as a single-precision number. Takes an optional sign, digits with
// at most one decimal point and an optional exponent, in half-width or full-width
// characters (as Japanese input methods type them), with blanks around it. A sign
// is "-", "－", "−" or the long-vowel mark "ー" that the minus key gives in kana mode.
Conversion textToSingle(const QString& text, float& out);
// A stored value (number, text that reads as a number, or null) as single precision.
Conversion valueToSingle(const QVariant& value, float& out);
// A stored value as a 16-bit whole number, halves to the even neighbour; raises a
// run-time error (std::runtime_error with its text) for null, a text that is no
// number, or a value outside the 16-bit range.
std::int16_t valueToInt16(const QVariant& value);

// ---- Marking ------------------------------------------------------------------
// What differs between the units (one row per unit in the unit tables).
struct MarkingRules {
    bool guardOnQType = true;        // does nothing while QType is 0
    bool alwaysOnePoint = false;     // a right box earns 1 point whatever FullPoints is
    bool curBoxOverOpenBoxes = false;// CurBox chosen over every open box, empty ones too
    bool focusFollowsGuide = true;   // focus: CurBox while the guide is shown, else box 0
};

struct SheetBox {
    QString text;
    bool visible = false;
    bool tabStop = false;
    QRgb foreColor = ColourBlack;
};

struct MarkingSheet {
    MarkingRules rules;
    int lastIndex = 6;                       // the last box examined
    QVector<SheetBox> boxes;                 // at least lastIndex + 1 boxes
    std::array<QVariant, CellCount> correctAns{};
    std::array<std::int16_t, CellCount> scored{};
    std::int16_t fullPoints = -1;
    std::int16_t guideOn = 0;
    std::int16_t qType = 0;
    std::int16_t curBox = 0;
    qint64 score = 0;                        // the number in Scor
};

enum class MarkingError { None, InputError, RunTime };

struct MarkingResult {
    bool guarded = false;                    // returned at once: nothing changed
    QVector<QRgb> foreColors;                // the text colour of every box afterwards
    std::array<std::int16_t, CellCount> scored{};
    qint64 score = 0;
    int pointsAdded = 0;
    bool completed = false;                  // counting, CurBox, prompt and focus ran
    int boxesLeft = 0;
    std::int16_t curBox = 0;
    QString prompt;                          // empty: the prompt stays
    int focusBox = -1;                       // the box that receives the focus, -1 none
    MarkingError error = MarkingError::None;
    QString errorText;                       // the text of a run-time error
};

MarkingResult markSheet(const MarkingSheet& sheet);

// ---- Enter navigation -----------------------------------------------------------
struct NavBox {
    bool visible = false;
    bool tabStop = false;
};

// The box the focus moves to when Enter is pressed in box `index` of unit `unit`;
// -1 when the focus stays where it is.
int enterTarget(int unit, int index, const QVector<NavBox>& boxes);

}  // namespace drill
