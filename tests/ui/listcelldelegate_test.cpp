// The list's cell painter draws what the style draws: the same two views, one painted by the
// style's own delegate and one by CListCellDelegate, give the same pixels, cut texts, images,
// alignments, selection and a disabled view included, at scale 1 and 2.
#include "ui/common/Icons.h"
#include "views/ui/ListCellDelegate.h"

#include <QStandardItemModel>
#include <QTreeView>
#include <QtTest>

namespace {

// Paints one fixed table twice, first with the default delegate and then with CListCellDelegate,
// and counts the pixels that differ. Both pictures come from paintedList, which builds a new model
// and view on each call, so the delegate is the only thing that changes between them. The data
// rows vary the scale and the enabled state.
struct t_cell
{
    const char* text;
    Qt::Alignment alignment;
    int image; // row image, 0 for none
};

const t_cell kCells[] = {
    {"000042", Qt::AlignLeft | Qt::AlignVCenter, 4},
    {"administrator", Qt::AlignLeft | Qt::AlignVCenter, 0},
    {"198.251.100.200", Qt::AlignLeft | Qt::AlignVCenter, 0},
    {"/pub/releases/archive-2024-12-with-a-name-far-too-long-for-its-column.tar.gz",
     Qt::AlignLeft | Qt::AlignVCenter, 3},
    {"1,234,567,890 字节 (87.7%)", Qt::AlignRight | Qt::AlignVCenter, 0},
    {"1023.9 KB/秒", Qt::AlignRight | Qt::AlignVCenter, 0},
    {"", Qt::AlignLeft | Qt::AlignVCenter, 5},
    {"居中", Qt::AlignHCenter | Qt::AlignVCenter, 0},
};
// Taken from the table, so a cell added there becomes a column; the eight cells now give eight
// columns.
constexpr int kColumns = static_cast<int>(std::size(kCells));

QImage paintedList(QAbstractItemDelegate* delegate, qreal scale, bool enabled)
{
    // The model is declared before the view, so the view that uses it is destroyed first.
    QStandardItemModel model(6, kColumns);
    for (int row = 0; row < model.rowCount(); ++row) {
        for (int column = 0; column < kColumns; ++column) {
            auto* item = new QStandardItem(QString::fromUtf8(kCells[column].text));
            item->setTextAlignment(kCells[column].alignment);
            if (kCells[column].image > 0) {
                item->setIcon(icons::RowImage(kCells[column].image));
            }
            model.setItem(row, column, item);
        }
    }
    QTreeView view;
    view.setModel(&model);
    view.setRootIsDecorated(false);
    view.setUniformRowHeights(true);
    view.setAllColumnsShowFocus(true);
    view.setSelectionBehavior(QAbstractItemView::SelectRows);
    view.setTextElideMode(Qt::ElideRight);
    // Null keeps the view's default delegate. setItemDelegate takes no ownership, so the parent is
    // what deletes the delegate along with the view.
    if (delegate != nullptr) {
        delegate->setParent(&view);
        view.setItemDelegate(delegate);
    }
    for (int column = 0; column < kColumns; ++column) {
        // Column 3 holds the long path, which must stay wider than its column so that the cut is
        // painted.
        view.setColumnWidth(column, column == 3 ? 120 : 90);
    }
    view.resize(800, 200);
    view.setEnabled(enabled);
    view.selectionModel()->select(model.index(2, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    view.setCurrentIndex(model.index(2, 0));
    // The image has physical pixels while painting uses logical ones: at scale 2 a viewport 700
    // wide gives an image 1400 wide.
    QImage image(view.viewport()->size() * scale, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    view.show();
    view.viewport()->render(&image);
    return image;
}

} // namespace

class ListCellDelegateTest : public QObject
{
    Q_OBJECT
private slots:
    void paintsTheStylesPixels_data()
    {
        QTest::addColumn<qreal>("scale");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("scale 1") << 1.0 << true;
        QTest::newRow("scale 2") << 2.0 << true;
        QTest::newRow("disabled") << 1.0 << false;
    }
    void paintsTheStylesPixels()
    {
        QFETCH(qreal, scale);
        QFETCH(bool, enabled);
        const QImage style = paintedList(nullptr, scale, enabled);
        // Twice: the second paint draws from the kept texts.
        auto* delegate = new CListCellDelegate;
        // The delegate is deleted with the view inside this call, so the pointer must not be used
        // afterwards.
        const QImage ours = paintedList(delegate, scale, enabled);
        // The loops take their bounds from the style's image, so equal sizes must be settled
        // first.
        QCOMPARE(ours.size(), style.size());
        int differing = 0;
        for (int y = 0; y < style.height(); ++y) {
            for (int x = 0; x < style.width(); ++x) {
                differing += style.pixel(x, y) != ours.pixel(x, y) ? 1 : 0;
            }
        }
        // Saved before the comparison below, which ends the test when it fails.
        if (differing != 0) {
            style.save(QDir::temp().filePath(QStringLiteral("listcell-style.png")));
            ours.save(QDir::temp().filePath(QStringLiteral("listcell-ours.png")));
        }
        QCOMPARE(differing, 0);
    }
};

QTEST_MAIN(ListCellDelegateTest)
#include "listcelldelegate_test.moc"
