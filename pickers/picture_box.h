#pragma once
#include <QImage>
#include <QRect>
#include <QWidget>

namespace vantrel::pickers {

// Shows one picture inside the widget at a given rectangle of its own
// coordinates (by default at its natural size at the top-left corner).
// The rectangle may reach beyond the widget; what lies outside is clipped.
class PictureBox : public QWidget {
  Q_OBJECT

 public:
  explicit PictureBox(QWidget* parent = nullptr);

  void setPicture(const QImage& picture);
  const QImage& picture() const { return picture_; }
  // Where the picture is drawn; the picture is scaled to its size once here,
  // not on every paint.
  void setDisplayRect(const QRect& rect);
  QRect displayRect() const { return displayRect_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage picture_;
  QImage shown_;
  QRect displayRect_;
};

}  // namespace vantrel::pickers
