#pragma once
#include <QObject>
#include <QString>
#include <optional>
#include <string>

#include "app/window_controls.h"
#include "batch/run_request.h"
#include "imaging/operations/blended_watermark.h"
#include "settings/picture_choices.h"
#include "settings/profile_file.h"
#include "text/watermark_text.h"

class QPushButton;
class QWidget;

namespace vantrel::app {

// The live settings of the watermark page, as the text renderer draws them.
text::WatermarkText WatermarkSettings(const WatermarkControls& watermark);

// The choices beyond the designed controls: an options button on the scale
// and watermark pages opens that tool's choices, a general options button on
// every page the ones all tools share. They are kept in set.ini in a section
// of their own and go into each run's request; the designed controls keep
// their meaning and place.
class PictureOptionsPanel : public QObject {
  Q_OBJECT

 public:
  PictureOptionsPanel(const WindowControls& controls, const std::string& settingsPath, QWidget* window);

  const settings::PictureChoices& choices() const { return choices_; }
  // Adds the choices to a request read from the designed controls. A blended
  // text watermark is drawn again with real alpha from the page's settings.
  void applyTo(batch::RunRequest& request) const;
  // How a watermark run blends, when it blends.
  std::optional<imaging::BlendOptions> blendOptions() const;
  // The watermark is placed by the page's left and top from now on (stored).
  void dropAnchor();
  // "位置: 右下" while an anchor places a blended watermark; empty otherwise.
  QString anchorCaption() const;

  QPushButton* scaleOptions() const { return scaleOptions_; }
  QPushButton* watermarkOptions() const { return watermarkOptions_; }
  QPushButton* generalOptions(int page) const { return general_[page]; }

 private:
  void editScaleOptions();
  void editWatermarkOptions();
  void editGeneralOptions();
  void store();

  const WindowControls& c_;
  QWidget* window_;
  settings::ProfileFile profile_;
  settings::PictureChoices choices_;
  QPushButton* scaleOptions_ = nullptr;
  QPushButton* watermarkOptions_ = nullptr;
  QPushButton* general_[4] = {};
};

}  // namespace vantrel::app
