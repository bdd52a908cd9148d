// Shows an editor page for a screen: a real engine on no audio device behind an
// environment whose bridge reports go to a manual main queue, the host put in the given
// mode, `prepare` run on it (parameter values, track states), the queue drained, then the
// page built at the content size and refreshed. The window owns the engine and the page.
#pragma once

#include "engine/host/CV9Host.h"

#include "app/bridge/AppEnvironment.h"
#include "screens/EngineShot.h"
#include "ui/editors/V9EditorViewController.h"

#include <functional>

namespace zem::shot {

// `mode` and `dspMode` as CV9Host::setMode takes them; returns the page, shown.
inline ui::V9EditorViewController* showEditorPage(ShotContext& c, ui::V9EditorViewController* page, int mode,
                                                  int dspMode,
                                                  const std::function<void(CV9Host&)>& prepare = {}) {
    auto* r = new ShotEngine(&c.host(), mode, dspMode);
    if (CV9Host* host = r->host(); host && prepare) prepare(*host);
    r->queue.drain();
    page->setEnvironment(r->environment.get());
    page->view()->setFrame(c.content()->bounds());
    c.content()->addSubview(page->view());
    page->setParent(&c.host());
    page->updateUI();
    c.host().layoutTree();
    c.advance(0);
    return page;
}

} // namespace zem::shot
