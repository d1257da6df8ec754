#pragma once
// Repaints a scroll bar from a picture of its last look while nothing it shows has moved by a
// pixel: a view that gains and loses rows many times a second changes its scroll bar's range
// each time, and the style draws the whole bar again for a thumb that stays where it was.

#include <QObject>
#include <QPalette>
#include <QPixmap>
#include <QRect>
#include <QStyle>

class QScrollBar;

class CScrollBarPictures : public QObject
{
    Q_OBJECT
public:
    // Watches `bar` (and is owned by it).
    explicit CScrollBarPictures(QScrollBar* bar);

    bool eventFilter(QObject* watched, QEvent* event) override;

    // Test seam: repaints served from the picture so far.
    int PicturesShownForTesting() const { return m_shown; }

private:
    struct t_look
    {
        QSize size;
        qreal scale = 1;
        QRect thumb;
        QStyle::State state;
        QStyle::SubControls active;
        QStyle::SubControls shown;
        qint64 palette = 0;
        const QStyle* style = nullptr;
        bool operator==(const t_look&) const = default;
    };
    t_look lookNow() const;
    void takePicture();

    QScrollBar* m_bar;
    t_look m_look;        // what m_picture shows
    t_look m_lastPainted; // the last look the style painted
    QPixmap m_picture;    // null until taken
    bool m_taking = false;
    bool m_pictureDue = false;
    int m_shown = 0;
};
