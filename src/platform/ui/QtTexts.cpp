/*
 * Puts Japanese texts into Qt's own dialogs in two ways. installJapaneseQtTexts loads a translator
 * for the application and installs one event filter; the filter calls replaceEnglishLeftovers on a
 * window that is about to show, which swaps the texts listed in a fixed table. The replacement
 * goes by the text alone, so it also changes a control of the program whose text equals an entry.
 */
#include "platform/ui/QtTexts.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLibraryInfo>
#include <QTabWidget>
#include <QTranslator>
#include <QWidget>

namespace platform::ui {
namespace {

const QHash<QString, QString>& leftovers()
{
    // The keys must equal Qt's texts to the letter; a text that differs in case or punctuation
    // stays as it is.
    static const QHash<QString, QString> map = {
        {QStringLiteral("Pages"), QStringLiteral("ページ指定")},
        {QStringLiteral("Double Sided Printing"), QStringLiteral("両面印刷")},
        {QStringLiteral("Off"), QStringLiteral("しない")},
        {QStringLiteral("Long side binding"), QStringLiteral("長辺とじ")},
        {QStringLiteral("Short side binding"), QStringLiteral("短辺とじ")},
        {QStringLiteral("Advanced"), QStringLiteral("詳細設定")},
        {QStringLiteral("Specify pages or ranges separated by commas. Ranges are specified by two numbers separated "
                        "by a hyphen. E.g: 3,5-7,9 prints pages 3, 5, 6, 7 and 9."),
         QStringLiteral("ページまたは範囲をコンマで区切って指定します。範囲はハイフンでつないだ二つの数で指定します。"
                        "例: 3,5-7,9 は 3、5、6、7、9 ページを印刷します。")},
    };
    return map;
}

// Gives every window that shows the Japanese texts of the leftovers.
class LeftoverFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // An application filter sees the events of other objects too. Child widgets get Show
        // events of their own, but the search from their window already covers them.
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto* w = static_cast<QWidget*>(watched);
            if (w->isWindow())
                replaceEnglishLeftovers(w);
        }
        // The event is only watched; returning true would keep the window from getting it.
        return false;
    }
};

}  // namespace

void replaceEnglishLeftovers(QWidget* window)
{
    const auto& map = leftovers();
    const auto swap = [&map](const QString& text) { return map.value(text, text); };
    // The Japanese texts are not keys themselves, so a window shown again is left unchanged.
    for (auto* b : window->findChildren<QAbstractButton*>())
        if (map.contains(b->text()))
            b->setText(swap(b->text()));
    for (auto* g : window->findChildren<QGroupBox*>())
        if (map.contains(g->title()))
            g->setTitle(swap(g->title()));
    for (auto* l : window->findChildren<QLabel*>())
        if (map.contains(l->text()))
            l->setText(swap(l->text()));
    for (auto* w : window->findChildren<QWidget*>())
        if (map.contains(w->toolTip()))
            w->setToolTip(swap(w->toolTip()));
    for (auto* t : window->findChildren<QTabWidget*>())
        for (int i = 0; i < t->count(); ++i)
            if (map.contains(t->tabText(i)))
                t->setTabText(i, swap(t->tabText(i)));
}

bool installJapaneseQtTexts()
{
    static QTranslator* translator = nullptr;
    static bool filtered = false;
    // The filter goes in once, even when no translation is found later on. Without an application
    // object yet, it is left to a later call.
    if (!filtered && qApp) {
        filtered = true;
        qApp->installEventFilter(new LeftoverFilter(qApp));
    }
    if (translator)
        return true;
    auto* t = new QTranslator(QCoreApplication::instance());
    const QString folders[] = {QLibraryInfo::path(QLibraryInfo::TranslationsPath),
                               QStringLiteral("/usr/share/qt6/translations")};
    for (const QString& folder : folders) {
        if (t->load(QStringLiteral("qtbase_ja"), folder)) {
            QCoreApplication::installTranslator(t);
            translator = t;
            return true;
        }
    }
    // A failed search leaves translator null, so the next call searches again.
    delete t;
    return false;
}

}  // namespace platform::ui
