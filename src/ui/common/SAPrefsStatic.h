#pragma once
// The caption bar above a page: the page's title over a dark-to-light gradient, with a fixed
// embossed text at its right end.

#include <QPixmap>
#include <QWidget>

// The WCAG contrast ratio of two colours, 1 to 21.
double ContrastRatio(const QColor& a, const QColor& b);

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

    // The gradient's colour under column x.
    QColor BackgroundAt(int x) const;
    // Colours taken from the palette so that they read on light and dark palettes alike.
    QColor TitleColour() const;
    // The column where the title's text ends.
    int TitleRight() const;
    QColor ConstantTextColour() const;

protected:
    void changeEvent(QEvent* event) override;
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
