// The connect and offline dialogs: their fields, checks and what they store.
#include "local/Options.h"
#include "platform/qt/MessageBoxes.h"
#include "session/ui/ConnectDialogWindow.h"
#include "session/ui/OfflineAskWindow.h"
#include "ui/MessageBoxRecorder.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>

// Drives the dialogs through their widgets, found by object name, and then checks the options
// behind them. A connect test saves values in COptions, builds CConnectDialog on them and puts the
// window on top; that order matters, because the saved values must be there when the dialog is
// built. Message boxes are answered by a recorder for the length of a test, so a refusal ends up
// as text in a list and doesn't block the run.
class DialogsTest : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    // The recorder installed by init fills this list; cleanup takes the recorder away again.
    QStringList m_messages;

    // The name picks a pair of files in the shared folder. Using a name twice means the same two
    // files, so a test that relies on default values needs a name of its own.
    std::unique_ptr<COptions> freshOptions(const QString& name)
    {
        return std::make_unique<COptions>((m_dir.path() + "/" + name + ".xml").toStdString(),
                                          (m_dir.path() + "/" + name + ".key").toStdString());
    }

    // Types into the dialog and presses OK; returns whether it closed.
    bool submit(ConnectDialogWindow& window, const QString& address, const QString& port)
    {
        auto* addressEdit = window.findChild<QLineEdit*>("address");
        auto* portEdit = window.findChild<QLineEdit*>("port");
        addressEdit->setText(address);
        portEdit->setText(port);
        // Shown first so that the click lands on a visible button and so that being hidden
        // afterwards proves the window closed.
        window.show();
        QTest::mouseClick(window.findChild<QPushButton*>("ok"), Qt::LeftButton);
        // Both halves are needed: a refused OK leaves the window visible, and a window closed by
        // other means wouldn't have the accepted result.
        return window.result() == QDialog::Accepted && !window.isVisible();
    }

private slots:
    void init() { RecordMessageBoxes(m_messages); }
    void cleanup() { messageboxes::SetAnswerer(nullptr); }

    void loadsSavedValues()
    {
        auto options = freshOptions("load");
        options->SetOptionText(COptions::LastServerAddress, "ftp.example.org");
        options->SetOptionNumber(COptions::LastServerPort, 2121);
        options->SetOptionNumber(COptions::AlwaysUseLastServer, 1);
        CConnectDialog dialog(*options);
        ConnectDialogWindow window(dialog);
        QCOMPARE(window.findChild<QLineEdit*>("address")->text(), QStringLiteral("ftp.example.org"));
        QCOMPARE(window.findChild<QLineEdit*>("port")->text(), QStringLiteral("2121"));
        QCOMPARE(window.findChild<QLineEdit*>("password")->echoMode(), QLineEdit::Password);
        QVERIFY(window.findChild<QCheckBox*>("alwaysUseLastServer")->isChecked());
        // The highest port, 65535, has five digits.
        QCOMPARE(window.findChild<QLineEdit*>("port")->maxLength(), 5);
    }

    void opensOnTheFieldItIsAskedFor_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("focused");
        // -1 leaves initialFocus untouched, which tests its default. The enum is passed as an int
        // so that one column can hold both cases.
        QTest::newRow("address by default") << -1 << "address";
        QTest::newRow("password after a refusal") << int(CConnectDialog::Field::Password) << "password";
    }
    void opensOnTheFieldItIsAskedFor()
    {
        QFETCH(int, field);
        QFETCH(QString, focused);
        auto options = freshOptions("focus");
        // Saved before the dialog is built, so the password row has a stored password behind it
        // when the typing starts.
        options->SetOptionText(COptions::LastServerPassword, "refused");
        CConnectDialog dialog(*options);
        // The field has to be chosen before the window is constructed on top of the dialog.
        if (field >= 0) {
            dialog.initialFocus = static_cast<CConnectDialog::Field>(field);
        }
        ConnectDialogWindow window(dialog);
        window.show();
        // Keyboard focus settles when the window becomes active; asking for the focused widget
        // earlier could give a wrong answer.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QCOMPARE(window.focusWidget()->objectName(), focused);
        // Typing replaces what was there.
        QTest::keyClicks(window.focusWidget(), QStringLiteral("typed"));
        QCOMPARE(qobject_cast<QLineEdit*>(window.focusWidget())->text(), QStringLiteral("typed"));
    }

    void refusesBadFieldsAndStoresGoodOnes_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("message");
        // Both fields are bad in this row and one message is expected, which fixes the order of
        // the checks: address before port.
        QTest::newRow("empty address first") << ""
                                             << "0"
                                             << "请输入服务器地址。";
        QTest::newRow("port 0") << "host"
                                << "0"
                                << "请为服务器输入一个在 1 - 65535 之间的端口。";
        // One above the highest port, yet five digits long, so the field's length limit lets it
        // through and the range check has to catch it.
        QTest::newRow("port 65536") << "host"
                                    << "65536"
                                    << "请为服务器输入一个在 1 - 65535 之间的端口。";
        QTest::newRow("empty port") << "host"
                                    << ""
                                    << "请为服务器输入一个在 1 - 65535 之间的端口。";
        // An empty message marks the row that must be accepted, here with the top port of the
        // range.
        QTest::newRow("good") << "host"
                              << "65535"
                              << "";
    }
    void refusesBadFieldsAndStoresGoodOnes()
    {
        QFETCH(QString, address);
        QFETCH(QString, port);
        QFETCH(QString, message);
        // The row's tag names the files, so values stored by one row can't reach the next. The
        // refused rows depend on this, as they expect the default address.
        auto options = freshOptions(QTest::currentDataTag());
        CConnectDialog dialog(*options);
        ConnectDialogWindow window(dialog);
        const bool closed = submit(window, address, port);
        if (message.isEmpty()) {
            QVERIFY(closed);
            QVERIFY(m_messages.isEmpty());
            QCOMPARE(options->GetOptionText(COptions::LastServerAddress), std::string("host"));
            QCOMPARE(options->GetOptionNumber(COptions::LastServerPort), port.toLongLong());
        } else {
            QVERIFY(!closed);
            // Comparing the whole list also rules out a second message after the first.
            QCOMPARE(m_messages, QStringList{message});
            // The default address is still there, so a refused OK stored nothing, even where the
            // address itself was good and the port was wrong.
            QCOMPARE(options->GetOptionText(COptions::LastServerAddress), std::string("127.0.0.1"));
        }
    }

    void offlineDialogStartsOnFirstChoice()
    {
        OfflineAskWindow window;
        QCOMPARE(window.choice(), 0);
        // Checking one radio button releases the one checked before, so the reported choice moves
        // from 0 to 2.
        window.findChild<QRadioButton*>("choice2")->setChecked(true);
        QCOMPARE(window.choice(), 2);
        QCOMPARE(window.windowTitle(), QStringLiteral("请求确认"));
    }
};

QTEST_MAIN(DialogsTest)
#include "dialogs_test.moc"
