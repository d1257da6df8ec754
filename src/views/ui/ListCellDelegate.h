#pragma once
// Paints a list's cells as the style does, with the text drawn from laid-out copies kept per text
// and width: the style lays a cell's text out twice each time it paints it, and a busy list
// repaints every cell on screen many times a second, most of them showing what they showed
// before.

#include <QHash>
#include <QStaticText>
#include <QStyledItemDelegate>

class CListCellDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

private:
    struct t_shown
    {
        QStaticText text; // elided to the width, when it is too wide
        qreal width = 0;
        int height = 0; // of its line, in whole pixels
    };
    const t_shown& shown(const QString& text, const QFont& font, int width) const;

    // Texts by width; emptied when it grows past what a screen of cells shows many times over.
    mutable QHash<QString, t_shown> m_shown;
    mutable QFont m_font;
};
