#pragma once
// The caption bar above a page: the page's title over a dark-to-light gradient, with a fixed
// embossed text at its right end.

#include <QPixmap>
#include <QWidget>

class CSAPrefsStatic : public QWidget
{
    Q_OBJECT
public:
    explicit CSAPrefsStatic(QWidget* parent = nullptr);

    void SetTitle(const QString& title);
    QString Title() const { return m_title; }
    void SetConstantText(const QString& text);
    QString ConstantText() const { return m_constant; }
    void SetFontFace(const QString& face) { m_face = face; }
    void SetFontWeight(int weight) { m_weight = weight; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    QFont captionFont(int weight) const;
    void renderBackground();

    QString m_title;
    QString m_constant;
    QString m_face;
    int m_weight = 400;
    QPixmap m_background;
};
