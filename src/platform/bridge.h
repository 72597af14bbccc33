#pragma once
// The page's one way into the host: a script-message handler with reply named
// "tamsel". The page posts {op, args}; op is an own command or a granted host
// operation ("plugin:<group>|<op>"); every call gets one JSON text back.
// The whole save path: docs/save-path.md.
#include <webkit2/webkit2.h>

#include <string>

#include "bridge_routing.h"

namespace tamsel::platform {

class Bridge {
 public:
  explicit Bridge(BridgeTargets targets);

  // What the page's top frame puts before each message (see page_scripts.h):
  // random for each run, so no page can know it beforehand.
  const std::string& frame_key() const { return frame_key_; }

  // Registers the handler; `view` is the window's web view, whose page must
  // be of the app's own origin for a call to be answered.
  void attach(WebKitUserContentManager* content, WebKitWebView* view);

 private:
  static gboolean on_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                             gpointer self);
  void handle(JSCValue* value, WebKitScriptMessageReply* reply);
  std::string window_label() const;

  BridgeTargets targets_;
  std::string frame_key_;
  WebKitWebView* view_ = nullptr;
};

}  // namespace tamsel::platform
