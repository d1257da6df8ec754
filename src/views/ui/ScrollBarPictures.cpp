#include "views/ui/ScrollBarPictures.h"

#include <QEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionSlider>
#include <QTimer>

namespace {

// The bar's own option, as its paint builds it (its hover and pressed parts included).
struct OptionOf : QScrollBar
{
    static void fill(const QScrollBar& bar, QStyleOptionSlider* option)
    {
        const auto init = &OptionOf::initStyleOption;
        (bar.*init)(option);
    }
};

} // namespace

CScrollBarPictures::CScrollBarPictures(QScrollBar* bar) : QObject(bar), m_bar(bar)
{
    bar->installEventFilter(this);
}

CScrollBarPictures::t_look CScrollBarPictures::lookNow() const
{
    QStyleOptionSlider option;
    OptionOf::fill(*m_bar, &option);
    t_look look;
    look.size = m_bar->size();
    look.scale = m_bar->devicePixelRatioF();
    look.style = m_bar->style();
    look.thumb = look.style->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, m_bar);
    // A bar whose range is empty draws no thumb, whatever rectangle the style gives it.
    if (option.maximum == option.minimum) {
        look.thumb = QRect();
    }
    look.state = option.state;
    look.active = option.activeSubControls;
    look.shown = option.subControls;
    look.palette = option.palette.cacheKey();
    return look;
}

void CScrollBarPictures::takePicture()
{
    m_pictureDue = false;
    m_taking = true;
    m_look = lookNow();
    m_picture = m_bar->grab();
    m_taking = false;
}

bool CScrollBarPictures::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_bar || event->type() != QEvent::Paint || m_taking) {
        return false;
    }
    if (!m_picture.isNull() && lookNow() == m_look) {
        QPainter painter(m_bar);
        // A paint into another device (a screenshot at another scale) is the style's.
        const QTransform toDevice = painter.deviceTransform();
        const qreal scale = m_picture.devicePixelRatio();
        if (toDevice.type() <= QTransform::TxScale && qFuzzyCompare(toDevice.m11(), scale) &&
            qFuzzyCompare(toDevice.m22(), scale)) {
            painter.drawPixmap(0, 0, m_picture);
            ++m_shown;
            return true;
        }
    }
    // The style paints this look; a look painted twice running has its picture taken once the
    // paint is done, outside it (a thumb being dragged changes with every paint).
    const t_look look = lookNow();
    if (look != m_lastPainted) {
        m_lastPainted = look;
    } else if (!m_pictureDue) {
        m_pictureDue = true;
        QTimer::singleShot(0, this, &CScrollBarPictures::takePicture);
    }
    return false;
}
