#include "views/ui/ListCellDelegate.h"

#include <QApplication>
#include <QPainter>
#include <QTextLayout>
#include <limits>

namespace {

constexpr qsizetype kMostTexts = 8192;

} // namespace

const CListCellDelegate::t_shown& CListCellDelegate::shown(const QString& text, const QFont& font,
                                                           int width) const
{
    if (font != m_font || m_shown.size() > kMostTexts) {
        m_shown.clear();
        m_font = font;
    }
    const QString key = QString::number(width) + QLatin1Char('\t') + text;
    auto it = m_shown.find(key);
    if (it == m_shown.end()) {
        // The style centres a cut text by the height of its whole line, which counts the fonts
        // that stand in for missing characters, and cuts what is wider than the room.
        const auto lineOf = [](QTextLayout& layout) {
            layout.beginLayout();
            QTextLine line = layout.createLine();
            line.setLineWidth(std::numeric_limits<int>::max() / 256);
            layout.endLayout();
            return line;
        };
        QTextLayout whole(text, font);
        const QTextLine wholeLine = lineOf(whole);
        t_shown entry;
        entry.height = static_cast<int>(wholeLine.height());
        entry.width = wholeLine.naturalTextWidth();
        QString fitting = text;
        if (entry.width > width) {
            fitting = QFontMetricsF(font).elidedText(text, Qt::ElideRight, width);
            QTextLayout cut(fitting, font);
            entry.width = lineOf(cut).naturalTextWidth();
        }
        entry.text = QStaticText(fitting);
        entry.text.setTextFormat(Qt::PlainText);
        entry.text.setPerformanceHint(QStaticText::AggressiveCaching);
        entry.text.prepare(QTransform(), font);
        it = m_shown.insert(key, entry);
    }
    return *it;
}

void CListCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QWidget* widget = opt.widget;
    QStyle* style = widget != nullptr ? widget->style() : QApplication::style();
    // Only one-line texts cut at their end take the short way; the style draws anything else.
    if (opt.text.isEmpty() || opt.textElideMode != Qt::ElideRight ||
        (opt.features & QStyleOptionViewItem::WrapText) || opt.text.contains(QChar::LineSeparator) ||
        opt.text.contains(QLatin1Char('\n')) || opt.direction != Qt::LeftToRight) {
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
        return;
    }
    const QString text = opt.text;
    opt.text.clear();
    // The background, the image and the focus as the style draws them; the text's place as it
    // lays the cell out.
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
    const QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, widget);
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const QRect room = textRect.adjusted(margin, 0, -margin, 0);
    if (room.width() <= 0) {
        return;
    }
    const t_shown& cut = shown(text, opt.font, room.width());

    QPalette::ColorGroup group = opt.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
    if (group == QPalette::Normal && !(opt.state & QStyle::State_Active)) {
        group = QPalette::Inactive;
    }
    // Placed as the style places its line: whole pixels down, by the cell's alignment.
    const int height = cut.height;
    qreal x = room.left();
    const Qt::Alignment horizontal =
        QStyle::visualAlignment(opt.direction, opt.displayAlignment) & Qt::AlignHorizontal_Mask;
    if (horizontal & Qt::AlignRight) {
        x = room.left() + room.width() - cut.width;
    } else if (horizontal & Qt::AlignHCenter) {
        x = room.left() + (room.width() - cut.width) / 2;
    }
    int y = room.top();
    if (opt.displayAlignment & Qt::AlignVCenter) {
        y = room.top() + (room.height() - height) / 2;
    } else if (opt.displayAlignment & Qt::AlignBottom) {
        y = room.top() + room.height() - height;
    }
    painter->save();
    painter->setFont(opt.font);
    painter->setPen(opt.palette.color(group, opt.state & QStyle::State_Selected ? QPalette::HighlightedText
                                                                                : QPalette::Text));
    painter->setClipRect(opt.rect, Qt::IntersectClip);
    painter->drawStaticText(QPointF(x, y), cut.text);
    painter->restore();
}
