#include <cstdio>

#include "options.h"
#include "platform/analytics.h"
#include "platform/engine_system.h"
#include "platform/settings.h"
#include "platform/simulated_ads.h"
#include "platform/ui_focus.h"
#include "platform/ui_system.h"
#include "platform/world.h"
#include "services.h"

namespace ls {

namespace {

/// Writes the saved keys the file could not take yet (another process held it), once a frame
/// and without waiting, so the frame never stalls on the lock.
class UnsavedPrefsRetry : public EngineSystem {
  public:
    explicit UnsavedPrefsRetry(World& world) : world_(world) {}
    void late_frame() override { world_.prefs().retry_unsaved(); }

  private:
    World& world_;
};

}  // namespace

void install_services(World& w, const Options& o) {
    std::string shipped = o.data_dir.empty() ? "" : o.data_dir + "/settings.json";
    Settings& s = w.add_system(Settings::load(shipped, o.user_settings_file));

    Device& d = w.device();
    d.set_application_id(s.application_id);
    d.set_launch_urls(!o.headless);
    d.set_screen_size({static_cast<float>(o.width), static_cast<float>(o.height)});
    int l = 0, t = 0, r = 0, b = 0;  // parse_options has checked the form
    if (!o.safe_area.empty() &&
        std::sscanf(o.safe_area.c_str(), "%d,%d,%d,%d", &l, &t, &r, &b) == 4)
        d.set_safe_area_insets({float(l), float(t), float(r), float(b)});

    w.add_system(std::make_unique<UnsavedPrefsRetry>(w));
    w.add_system(std::make_unique<UiSystem>(w));
    w.add_system(std::make_unique<UiFocus>(w));
    w.add_system(std::make_unique<SimulatedAdNetwork>(w, s.simulated_ads));
    w.add_system(
        std::make_unique<Analytics>(w, o.analytics_file, s.analytics_initialize_on_startup));
}

}  // namespace ls
