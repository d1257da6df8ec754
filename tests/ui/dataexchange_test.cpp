// The data exchange between page members and controls: a load never changes a value, limits
// stop typing only, an untouched save gives back what was loaded byte for byte, an edit keeps
// the parts it did not touch.
#include "platform/qt/DataExchange.h"
#include "ui/MessageBoxRecorder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTextCursor>
#include <QtTest>

namespace {

// The value is taken by reference because Text works on the caller's own member. The exchange
// object dies on return, so a later Save has a new one.
template <class Control, class Value> void Load(Control* control, Value& value, int maxLength = 0)
{
    CDataExchange dx(CDataExchange::Direction::Load);
    dx.Text(control, value, maxLength);
}

// Saves `control` into a copy of `value`; the copy, or nullopt when the exchange failed.
template <class Control>
std::optional<std::string> Save(Control* control, std::string value, int maxLength = 0,
                                std::size_t maxBytes = static_cast<std::size_t>(-1))
{
    // Save starts from a value of the caller's choice, so a test can pass "other" and see whether
    // the result came from the control or was simply left alone. The default maxBytes is the
    // largest size_t, which no text reaches.
    CDataExchange dx(CDataExchange::Direction::Save);
    // The byte limit must be in place before Text, since failed() is asked right after that one
    // call.
    dx.SetMaxTextBytes(maxBytes);
    dx.Text(control, value, maxLength);
    if (dx.failed()) {
        return std::nullopt;
    }
    return value;
}

// The size is passed along, so a zero byte inside the text would not cut the copy short.
QByteArray Bytes(const std::string& text)
{
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

// Load and save run through separate CDataExchange objects, as they do when a page opens and
// closes. What an untouched save gives back must therefore outlive the exchange that loaded it; it
// cannot be kept in that object.
class DataExchangeTest : public QObject
{
    Q_OBJECT
private:
    // Prompts raised during a test, in order. Two tests compare the whole list, so it may hold
    // nothing from an earlier test.
    QStringList m_prompts;

private slots:
    // Qt Test calls init before and cleanup after each test function and each data row, so the
    // recorder is set up anew every time and no answerer stays installed afterwards.
    void init() { RecordMessageBoxes(m_prompts); }
    void cleanup() { messageboxes::SetAnswerer(nullptr); }

    void lineFieldKeepsWhatItCannotTake_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<int>("maxLength");
        QTest::newRow("past the field's limit") << QByteArray("12000") << 4;
        // QLineEdit takes 32767 characters unless told otherwise, so 40000 would be cut if a
        // maxLength of 0 left that default in force.
        QTest::newRow("past Qt's default limit") << QByteArray(40000, 'a') << 0;
        // The minus sign does not match the digits-only validator below; a loaded value has to get
        // past it all the same.
        QTest::newRow("negative in a digits field") << QByteArray("-17") << 2;
        // The literal is split after \xA0 because a hex escape takes in every hex digit that
        // follows, and the next letter is an e.
        QTest::newRow("line breaks and no-break spaces") << QByteArray("a\r\nb\rc\nd\xC2\xA0"
                                                                       "e\tf")
                                                         << 100;
        QTest::newRow("empty") << QByteArray() << 3;
    }
    void lineFieldKeepsWhatItCannotTake()
    {
        QFETCH(QByteArray, value);
        QFETCH(int, maxLength);
        QLineEdit edit;
        edit.setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), &edit));
        std::string member = value.toStdString();
        Load(&edit, member, maxLength);
        // Counts UTF-16 units, not bytes: the row with line breaks has 13 bytes and must show 12
        // characters, so CR LF is not folded into one and nothing is dropped.
        QCOMPARE(edit.text().size(), QString::fromUtf8(value).size());
        // Saving over "other" proves that the text was really given back and not just left in the
        // member.
        const std::optional<std::string> saved = Save(&edit, "other", maxLength);
        QVERIFY(saved);
        QCOMPARE(Bytes(*saved), value);
    }

    void lineFieldLimitStopsTypingOnly()
    {
        QLineEdit edit;
        std::string member = "123456";
        Load(&edit, member, 4);
        // Puts the cursor behind the text without selecting it; with a selection, the next key
        // would replace the text.
        edit.end(false);
        QTest::keyClicks(&edit, "7");
        QCOMPARE(edit.text(), QStringLiteral("123456")); // no longer than it came
        // Two deletions take 123456 down to 1234, which is exactly the limit of 4, so neither 8
        // nor 9 finds room.
        QTest::keyClick(&edit, Qt::Key_Backspace);
        QTest::keyClick(&edit, Qt::Key_Backspace);
        QTest::keyClicks(&edit, "89");
        QCOMPARE(edit.text(), QStringLiteral("1234")); // shrinking gives no room past the limit
        QCOMPARE(Save(&edit, member, 4).value(), std::string("1234"));

        member = "12";
        Load(&edit, member, 4);
        edit.end(false);
        // Two characters are there and the limit is 4, so 3 and 4 go in while 5 and 6 are refused.
        QTest::keyClicks(&edit, "3456");
        QCOMPARE(edit.text(), QStringLiteral("1234"));
    }

    void multiLineFieldGivesBackWhatItWasGiven_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::newRow("CR LF") << QByteArray("one\r\ntwo\r\n");
        QTest::newRow("lone LF") << QByteArray("one\ntwo");
        QTest::newRow("lone CR") << QByteArray("one\rtwo\r");
        QTest::newRow("mixed") << QByteArray("a\r\nb\nc\rd\n\r\n\r\re");
        // QPlainTextEdit::toPlainText turns no-break spaces into plain ones, so the bytes cannot
        // be regained from the control's text alone.
        QTest::newRow("no-break spaces and tabs") << QByteArray("\xC2\xA0x\t\xC2\xA0\r\n\ty\xC2\xA0");
        // U+2029 and U+2028 both read back from the control as a line feed, so the save has to
        // know which one stood where. The literals are split to end the hex escapes before b and
        // c.
        QTest::newRow("paragraph and line separators") << QByteArray("a\xE2\x80\xA9"
                                                                     "b\xE2\x80\xA8"
                                                                     "c");
        // 45002 bytes against the limit of 7500 given to both load and save: the save must not cut
        // the text either.
        QTest::newRow("longer than every limit") << QByteArray(40000, 'z').append("\r\n").append(5000, 'y');
        QTest::newRow("breaks only") << QByteArray("\n\r\n\r");
    }
    void multiLineFieldGivesBackWhatItWasGiven()
    {
        QFETCH(QByteArray, value);
        QPlainTextEdit edit;
        std::string member = value.toStdString();
        Load(&edit, member, 7500);
        const std::optional<std::string> saved = Save(&edit, "other", 7500);
        QVERIFY(saved);
        QCOMPARE(Bytes(*saved), value);
    }

    // An edit rewrites only what it touched: the rest keeps its breaks and characters; new
    // breaks take the text's own form.
    void multiLineEditKeepsTheRest_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QByteArray>("expected");
        // The text holds one break of each kind. All three stay as they are, and so does the
        // no-break space next to the insertion; the typed break becomes CR LF.
        QTest::newRow("append to mixed breaks") << QByteArray("a\rb\nc\r\nd\xC2\xA0") << QStringLiteral("\nx")
                                                << QByteArray("a\rb\nc\r\nd\xC2\xA0\r\nx");
        QTest::newRow("bare LF text gets LF")
            << QByteArray("a\nb") << QStringLiteral("\nc") << QByteArray("a\nb\nc");
        // With no break to copy the form from, the typed one falls back to CR LF, which is why the
        // result has four bytes for three typed or loaded characters.
        QTest::newRow("no breaks yet gets CR LF")
            << QByteArray("a") << QStringLiteral("\nb") << QByteArray("a\r\nb");
    }
    void multiLineEditKeepsTheRest()
    {
        QFETCH(QByteArray, value);
        QFETCH(QString, typed);
        QFETCH(QByteArray, expected);
        QPlainTextEdit edit;
        std::string member = value.toStdString();
        Load(&edit, member);
        // insertPlainText writes at the text cursor, so the cursor has to be moved behind the
        // loaded text first.
        edit.moveCursor(QTextCursor::End);
        edit.insertPlainText(typed);
        QCOMPARE(Bytes(Save(&edit, member).value()), expected);
    }

    void multiLineEditInTheMiddle()
    {
        QPlainTextEdit edit;
        std::string member = "first\rsecond\xC2\xA0line\nthird\r\n";
        Load(&edit, member);
        QTextCursor cursor = edit.textCursor();
        // A break takes one position in the control, whatever its bytes: "first" fills 0 to 4, the
        // CR is 5, and "second" runs from 6 up to 12.
        cursor.setPosition(6);
        cursor.setPosition(12, QTextCursor::KeepAnchor); // "second"
        cursor.insertText(QStringLiteral("2nd\n"));
        // Only the selected word changes. The CR before it, the no-break space right after it and
        // the later LF and CR LF keep their bytes, while the inserted break is written as CR LF.
        QCOMPARE(Save(&edit, member).value(), std::string("first\r2nd\r\n\xC2\xA0line\nthird\r\n"));
    }

    // The limit counts a break as the CR LF the server gets; a received text past the limit
    // stays whole and typing only adds nothing.
    void multiLineLimitStopsTypingOnly()
    {
        QPlainTextEdit edit;
        std::string member = std::string(30, 'a') + "\r\n" + std::string(30, 'b');
        Load(&edit, member, 20);
        // The control shows 30 + 1 + 30 characters; as sent, with CR LF, the same text is 62
        // bytes.
        QCOMPARE(edit.toPlainText().size(), 61);
        edit.moveCursor(QTextCursor::End);
        edit.insertPlainText(QStringLiteral("cc"));
        QCOMPARE(Save(&edit, "").value(), member);

        member = "ab";
        Load(&edit, member, 6);
        edit.moveCursor(QTextCursor::Start);
        // The limit of 6 leaves four places beside "ab": 1 takes one, the break two and 2 the
        // last, so 3 and 4 are dropped.
        edit.insertPlainText(QStringLiteral("1\n234"));
        QCOMPARE(edit.toPlainText(), QStringLiteral("1\n2ab")); // the break took two
    }

    void tooLongForTheBlockFailsOnTheField()
    {
        QLineEdit edit;
        QPlainTextEdit notes;
        std::string member = "ä123"; // five UTF-8 bytes
        Load(&edit, member);
        Load(&notes, member);
        // The byte limit is inclusive: five bytes pass a limit of 5 and fail at 4, though the text
        // has only four characters.
        QCOMPARE(Save(&edit, member, 0, 5).value(), member);
        QVERIFY(!Save(&edit, member, 0, 4));
        QVERIFY(!Save(&notes, member, 0, 4));
        // One prompt for each of the two failed saves, and none for the save that just fitted.
        QCOMPARE(m_prompts, QStringList(2, CDataExchange::TooLongPrompt(4)));
    }

    // A number outside a field's range is not cut into it: the save reports it.
    void numberOutsideItsRangeReachesTheCheck()
    {
        QLineEdit edit;
        std::int64_t value = 0;
        {
            CDataExchange dx(CDataExchange::Direction::Load);
            // 0 lies below the minimum of 1. Loading still shows it unchanged, and only the save
            // raises the range prompt.
            dx.NumberInRange(&edit, value, 1, 1000000000);
        }
        CDataExchange dx(CDataExchange::Direction::Save);
        dx.NumberInRange(&edit, value, 1, 1000000000);
        QVERIFY(dx.failed());
        QCOMPARE(m_prompts, QStringList{CDataExchange::RangePrompt(1, 1000000000)});
    }

    // Choices no control can show come back as they came while untouched.
    void choicesNoControlShowsAreKept()
    {
        QRadioButton a, b;
        QCheckBox box;
        QComboBox combo;
        combo.addItems({QStringLiteral("x"), QStringLiteral("y")});
        // None of the three numbers fits its control: there are two radio buttons, a check state
        // runs from 0 to 2, and the list has two entries.
        int radio = 7;
        int check = 5;
        int index = 9;
        std::string text = "not listed";
        {
            CDataExchange dx(CDataExchange::Direction::Load);
            dx.Radio({&a, &b}, radio);
            dx.Check(&box, check);
            dx.ComboIndex(&combo, index);
        }
        QVERIFY(!a.isChecked() && !b.isChecked());
        // Clears the members, so the 7, 5 and 9 checked below can only come from the save.
        radio = check = index = 0;
        {
            CDataExchange dx(CDataExchange::Direction::Save);
            dx.Radio({&a, &b}, radio);
            dx.Check(&box, check);
            dx.ComboIndex(&combo, index);
        }
        QCOMPARE(radio, 7);
        QCOMPARE(check, 5);
        QCOMPARE(index, 9);

        // From here on the controls are changed by hand, and the remembered numbers must give way
        // to what is shown. A radio value is the position in the list passed to Radio, so b gives
        // 1.
        b.setChecked(true);
        box.setChecked(false);
        combo.setCurrentIndex(1);
        CDataExchange dx(CDataExchange::Direction::Save);
        dx.Radio({&a, &b}, radio);
        dx.Check(&box, check);
        dx.ComboIndex(&combo, index);
        QCOMPARE(radio, 1);
        QCOMPARE(check, 0);
        QCOMPARE(index, 1);

        QComboBox fixed;
        // The combo box is not editable, so a text missing from its list has no way to be shown.
        fixed.addItems({QStringLiteral("x")});
        {
            CDataExchange load(CDataExchange::Direction::Load);
            load.ComboText(&fixed, text);
        }
        std::string saved;
        CDataExchange save(CDataExchange::Direction::Save);
        save.ComboText(&fixed, saved);
        QCOMPARE(saved, std::string("not listed"));
    }

    // A stored value with more meanings than the box has states: shown through the page's
    // mapping, given back while the box is left alone, else the state through the page's rule.
    void storedValueBehindABoxState()
    {
        QCheckBox box;
        // The mapping folds every stored value but 1 into an unchecked box, so 3 cannot be worked
        // out again from the state.
        const auto shown = [](int stored) { return stored == 1 ? 1 : 0; };
        // Multiplying by ten makes the results of the rule differ from the plain state: a checked
        // box saves 10, not 1.
        const auto storedOf = [](int state) { return state * 10; };
        int value = 3;
        {
            CDataExchange load(CDataExchange::Direction::Load);
            load.Check(&box, value, shown, storedOf);
        }
        QCOMPARE(box.checkState(), Qt::Unchecked);
        // Overwritten so that the 3 below has to be given back by the save.
        value = 0;
        {
            CDataExchange save(CDataExchange::Direction::Save);
            save.Check(&box, value, shown, storedOf);
        }
        QCOMPARE(value, 3);
        // One click moves the box from unchecked to checked, state 1. The loaded 3 no longer
        // counts, and storedOf turns 1 into 10.
        box.click();
        CDataExchange save(CDataExchange::Direction::Save);
        save.Check(&box, value, shown, storedOf);
        QCOMPARE(value, 10);
    }
};

QTEST_MAIN(DataExchangeTest)
#include "dataexchange_test.moc"
