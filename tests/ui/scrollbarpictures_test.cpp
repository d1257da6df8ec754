// A scroll bar repainted from its picture looks as the style paints it: after range changes that
// leave the thumb in place, after the thumb moves, after the palette changes, and when painted at
// another scale.
#include "views/ui/ScrollBarPictures.h"

#include <QScrollBar>
#include <QtTest>

namespace {

void setState(QScrollBar& bar, int maximum, int value, const QPalette& palette)
{
    bar.setPalette(palette);
    bar.setRange(0, maximum);
    bar.setPageStep(20);
    bar.setValue(value);
}

QImage paintedAtScale2(QScrollBar& bar)
{
    QImage image(bar.size() * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(Qt::transparent);
    bar.render(&image);
    return image;
}

QPalette darkPalette()
{
    QPalette palette;
    palette.setColor(QPalette::Window, QColor(49, 54, 59));
    palette.setColor(QPalette::Button, QColor(49, 54, 59));
    palette.setColor(QPalette::Base, QColor(35, 38, 41));
    palette.setColor(QPalette::Highlight, QColor(61, 174, 233));
    return palette;
}

} // namespace

class ScrollBarPicturesTest : public QObject
{
    Q_OBJECT
private slots:
    void repaintsLookAsTheStylePaints()
    {
        QScrollBar watched(Qt::Vertical);
        QScrollBar reference(Qt::Vertical);
        auto* pictures = new CScrollBarPictures(&watched);
        for (QScrollBar* bar : {&watched, &reference}) {
            bar->resize(17, 300);
            bar->show();
        }
        const struct
        {
            int maximum;
            int value;
            bool dark;
        } steps[] = {
            {10000, 10000, false}, {10000, 10000, false}, {10001, 10001, false}, // the thumb stays
            {10003, 10003, false}, {10003, 2000, false},  {10003, 2000, false},  // it moves
            {10004, 2000, true},   {10005, 2000, true},   {0, 0, true},          // new colours, no thumb
            {0, 0, true},          {10005, 2000, false},
        };
        for (const auto& step : steps) {
            const QPalette palette = step.dark ? darkPalette() : QPalette();
            setState(watched, step.maximum, step.value, palette);
            setState(reference, step.maximum, step.value, palette);
            QCOMPARE(watched.grab().toImage(), reference.grab().toImage());
            QCOMPARE(paintedAtScale2(watched), paintedAtScale2(reference));
            QCoreApplication::processEvents(); // the picture of a look painted twice is taken
        }
        QVERIFY(pictures->PicturesShownForTesting() >= 3);
    }
};

QTEST_MAIN(ScrollBarPicturesTest)
#include "scrollbarpictures_test.moc"
