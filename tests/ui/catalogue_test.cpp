// The English catalogue is complete for the sources as they are: lupdate is run over the window
// layer into a copy of the catalogue, and every text must come out translated, with the same
// placeholders and a mnemonic where the Chinese has one, and no Chinese left in the English.
#include <QDirIterator>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

namespace {

// QStringLiteral takes only a string literal, so the build must define QUARROW_SOURCE_DIR with its
// quotes.
const QString kSourceDir = QStringLiteral(QUARROW_SOURCE_DIR);

// The window layer: every ui/ and qt/ folder under src/, and the program.
QStringList WindowLayerFolders()
{
    // Added by hand, because the loop below takes only folders named ui or qt.
    QStringList folders{kSourceDir + "/src/app"};
    QDirIterator it(kSourceDir + "/src", QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (it.fileName() == QStringLiteral("ui") || it.fileName() == QStringLiteral("qt")) {
            folders << path;
        }
    }
    return folders;
}

struct t_message
{
    QString context;
    QString source;
    QString translation;
    // Set from type="unfinished", the mark lupdate puts on a text that it added without a
    // translation.
    bool unfinished = false;
};

// Reads the file as a stream. A context's name comes before its messages, so the last name read is
// carried into each message that follows. A file that can't be opened or parsed ends the whole
// test program through qFatal, so callers never see a partial list.
QList<t_message> ReadCatalogue(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qFatal("cannot read %s", qPrintable(path));
    }
    QList<t_message> messages;
    QXmlStreamReader xml(&file);
    QString context;
    t_message message;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement()) {
            // By the end tag both children have been read. Their own end tags don't turn up here,
            // since readElementText has already consumed them.
            if (xml.isEndElement() && xml.name() == QStringLiteral("message")) {
                messages << message;
            }
            continue;
        }
        if (xml.name() == QStringLiteral("name")) {
            context = xml.readElementText(QXmlStreamReader::IncludeChildElements);
        } else if (xml.name() == QStringLiteral("message")) {
            // Starting afresh keeps the previous message's translation from showing up in a
            // message that has none.
            message = t_message{context, {}, {}, false};
        } else if (xml.name() == QStringLiteral("source")) {
            message.source = xml.readElementText(QXmlStreamReader::IncludeChildElements);
        } else if (xml.name() == QStringLiteral("translation")) {
            // The attributes must be read first: readElementText moves the reader on to the end
            // tag, where they are gone.
            message.unfinished =
                xml.attributes().value(QStringLiteral("type")) == QStringLiteral("unfinished");
            message.translation = xml.readElementText(QXmlStreamReader::IncludeChildElements);
        }
    }
    // atEnd() is also true after a parse error, so leaving the loop doesn't prove that the file
    // was read to its end.
    if (xml.hasError()) {
        qFatal("%s: %s", qPrintable(path), qPrintable(xml.errorString()));
    }
    return messages;
}

// Sorted and without repeats, so a translation may reorder or repeat them: "%1 of %2" and "%2: %1
// (%1)" both give "%1", "%2".
QStringList Placeholders(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral("%[1-9]"));
    QStringList found;
    for (const QRegularExpressionMatch& m : pattern.globalMatch(text)) {
        found << m.captured();
    }
    found.sort();
    found.removeDuplicates();
    return found;
}

// "&x" marks a mnemonic; "&&" is an ampersand and "&amp;" an entity of rich text.
bool HasMnemonic(const QString& text)
{
    // "&File" matches. In "A && B" the first & is stopped by the lookahead and the second by the
    // lookbehind; "A & B" fails on the space, and "&amp;" on the lower-case letters with their
    // semicolon.
    static const QRegularExpression pattern(QStringLiteral("(?<!&)&(?![&\\s]|[a-z]+;)"));
    return pattern.match(text).hasMatch();
}

bool HasHan(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral("\\p{Han}"));
    return pattern.match(text).hasMatch();
}

} // namespace

class CatalogueTest : public QObject
{
    Q_OBJECT

private slots:
    void everyTextHasItsEnglish()
    {
        QTemporaryDir dir;
        const QString copy = dir.filePath(QStringLiteral("catalogue_en.ts"));
        QVERIFY(QFile::copy(kSourceDir + "/translations/quarrow-interface_en.ts", copy));
        // QFile::copy carries the permissions over, so a read-only source tree would give a copy
        // lupdate can't write.
        QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
        QProcess lupdate;
        lupdate.setProcessChannelMode(QProcess::MergedChannels);
        // With -no-obsolete, entries whose text has left the sources are dropped and not checked.
        // The copy has to follow -ts, which makes it the catalogue to update and not a source to
        // scan.
        lupdate.start(QStringLiteral(QUARROW_LUPDATE),
                      QStringList{QStringLiteral("-I"), kSourceDir + "/src", QStringLiteral("-locations"),
                                  QStringLiteral("none"), QStringLiteral("-no-obsolete")} +
                          WindowLayerFolders() + QStringList{QStringLiteral("-ts"), copy});
        QVERIFY(lupdate.waitForFinished(120000));
        const QString output = QString::fromLocal8Bit(lupdate.readAll());
        QVERIFY2(lupdate.exitCode() == 0, qPrintable(output));
        // A tr() lupdate cannot place would be shown untranslated.
        QVERIFY2(!output.contains(QStringLiteral("cannot be called without context")), qPrintable(output));

        const QList<t_message> messages = ReadCatalogue(copy);
        // With no messages the loop below would find no faults and the test would pass for
        // nothing.
        QVERIFY(!messages.isEmpty());
        QStringList faults;
        // Gathers every faulty message before failing, so one run shows them all. The chain stops
        // at a message's first fault, and a mnemonic is asked for only where the source has one.
        for (const t_message& m : messages) {
            const QString where = m.context + ": " + m.source;
            if (m.unfinished || m.translation.isEmpty()) {
                faults << "no English: " + where;
            } else if (HasHan(m.translation)) {
                faults << "Chinese in the English: " + where;
            } else if (Placeholders(m.source) != Placeholders(m.translation)) {
                faults << "placeholders differ: " + where + " -> " + m.translation;
            } else if (HasMnemonic(m.source) && !HasMnemonic(m.translation)) {
                faults << "mnemonic lost: " + where + " -> " + m.translation;
            }
        }
        // arg() fills in the count before the faults are joined on, so a "%1" inside a quoted text
        // stays as it is.
        QVERIFY2(faults.isEmpty(),
                 qPrintable(QStringLiteral("%1 fault(s); `cmake --build --preset default --target "
                                           "update_translations` brings new texts in:\n")
                                .arg(faults.size()) +
                            faults.join('\n')));
    }
};

QTEST_GUILESS_MAIN(CatalogueTest)
#include "catalogue_test.moc"
