#pragma once
// What the users and the groups dialog tests both need: the accounts block a dialog parses,
// reading and clicking its account list, answering its name prompts, and screenshots.

#include "accounts/AccountsBlock.h"
#include "accounts/ui/EnterSomething.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QTimer>
#include <QtTest>
#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

inline std::vector<std::uint8_t> Block(const std::vector<t_group>& groups, const std::vector<t_user>& users)
{
    std::vector<std::uint8_t> block;
    if (!BuildAccountsBlock(groups, users, block)) {
        qFatal("block not built");
    }
    return block;
}

// Puts bytes a block built from records cannot hold (not UTF-8) in place of each `marker` of
// the same length, so the block says what a server may send.
inline void PatchBytes(std::vector<std::uint8_t>& block, const std::string& marker, const std::string& bytes)
{
    if (marker.size() != bytes.size()) {
        qFatal("marker and bytes differ in length");
    }
    auto at = block.begin();
    while ((at = std::search(at, block.end(), marker.begin(), marker.end())) != block.end()) {
        at = std::copy(bytes.begin(), bytes.end(), at);
    }
}

inline QStringList Lines(const QListWidget* list)
{
    QStringList lines;
    for (int i = 0; i < list->count(); ++i) {
        lines << list->item(i)->text();
    }
    return lines;
}

inline QString Selected(const QListWidget* list)
{
    const auto items = list->selectedItems();
    return items.isEmpty() ? QString() : items.front()->text();
}

// Answers the next modal dialog from the event loop: `act` fills it, then OK or Cancel.
template <class Dialog> void AnswerModal(std::function<void(Dialog&)> act, bool accept)
{
    QTimer::singleShot(0, [act, accept] {
        auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog != nullptr);
        if (act) {
            act(*dialog);
        }
        if (accept) {
            dialog->accept();
        } else {
            dialog->reject();
        }
    });
}

inline void AnswerText(const QString& text, bool accept = true)
{
    AnswerModal<CEnterSomething>(
        [text](CEnterSomething& d) { d.findChild<QLineEdit*>("text")->setText(text); }, accept);
}

inline void ClickLine(QListWidget* list, const QString& text)
{
    const auto found = list->findItems(text, Qt::MatchExactly);
    QVERIFY(found.size() == 1);
    const QRect rect = list->visualItemRect(found.front());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
}

// Saves `widget` as <fileStem>.png into the artifacts folder.
inline void SaveScreenshot(QWidget& widget, const QString& fileStem)
{
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    const QString dir = qEnvironmentVariable("QUARROW_ARTIFACTS", QDir::tempPath());
    QDir().mkpath(dir);
    QVERIFY(widget.grab().save(dir + "/" + fileStem + ".png"));
}
