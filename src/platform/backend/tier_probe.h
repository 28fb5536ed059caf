// The first start's measurement of what the machine affords: a small town drawn a few times at
// the high tier, timed to the finish of the GPU's work, picks the default graphics tier.
#pragma once

#include <glm/glm.hpp>

#include "platform/backend/render_frame.h"

namespace ls::gfx {

class SceneRenderer;

/// What drawing the probe's frame took, in the tier of the median of three frames (two when they
/// agree on the tier). [milliseconds]
double probe_frame_ms(SceneRenderer& renderer, glm::ivec2 size);
/// The tier for a probe frame of `ms` at the high tier: high when the whole picture fits a 60 Hz
/// frame with room for the game, medium when the shadows still do, low otherwise.
GraphicsTier tier_for_probe(double ms);

}  // namespace ls::gfx
