/*
 * Builds the JavaScript that sits between the page and the WebKit message handler. The script is
 * one constant with a placeholder, which page_bridge_script replaces with the given frame key. In
 * the page, each message is searched for functions and symbols, written as JSON and posted behind
 * the key through the original postMessage, which is bound before the property is replaced. The
 * click listener sends its open_url calls through that same wrapper.
 */
#include "page_scripts.h"

#include "outcome.h"

namespace tamsel::platform {

namespace {

// `__FRAME_KEY__` stands for the key as a JavaScript string literal.
constexpr std::string_view kScript = R"JS((() => {
  const handler = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.tamsel;
  if (!handler) return;
  const frameKey = __FRAME_KEY__;
  const post = handler.postMessage.bind(handler);
  // JSON would drop a function or a symbol without a word: a call holding one is refused. They are
  // looked for in a walk of their own, since a replacer sends every value through a call and puts
  // JSON on its slow path, many times the cost of the writing on a message of megabytes. Each
  // object is looked into once, so a cycle (which JSON then refuses) ends the walk too.
  const refuseUncarriable = (message) => {
    const pending = [['', message]];
    const seen = new Set();
    while (pending.length > 0) {
      const [name, value] = pending.pop();
      const kind = typeof value;
      if (kind === 'function' || kind === 'symbol') {
        throw new TypeError(`参数${name ? ' ' + name : ''}是${kind === 'function' ? '函数' : '符号'}`);
      }
      if (value === null || kind !== 'object' || seen.has(value)) continue;
      seen.add(value);
      for (const key of Object.keys(value)) pending.push([key, value[key]]);
    }
  };
  const send = (message) => {
    let text;
    try {
      refuseUncarriable(message);
      text = JSON.stringify(message);
    } catch (error) {
      return Promise.reject(new Error(`无法把这次调用交给宿主：${error && error.message}`));
    }
    return post(frameKey + (text === undefined ? 'null' : text));
  };
  // The page calls the handler as it always did; only the wrapped call is answered.
  Object.defineProperty(handler, 'postMessage', { value: send, writable: false, configurable: false });

  const schemes = new Set(['http:', 'https:', 'mailto:', 'tel:']);
  // This listener also keeps the handler, and with it the wrapper, alive as
  // long as the page.
  window.addEventListener('click', (event) => {
    if (event.defaultPrevented || event.button !== 0 || event.altKey || event.metaKey) return;
    const start = event.target instanceof Element ? event.target : event.target && event.target.parentElement;
    const link = start && start.closest('a[href]');
    if (!link) return;
    const target = link.getAttribute('target');
    if (target !== '_blank' && !event.ctrlKey && !event.shiftKey) return;
    let url;
    try {
      url = new URL(link.getAttribute('href'), document.baseURI);
    } catch (error) {
      return;
    }
    if (!schemes.has(url.protocol)) return;
    event.preventDefault();
    handler.postMessage({ op: 'plugin:opener|open_url', args: { url: url.href } }).catch(() => {});
  });
})();)JS";

// Must stay spelled as it is in kScript: if find met no match it would answer npos, and replace
// would throw std::out_of_range. Only the first occurrence is filled in, so the script may hold
// the placeholder once.
constexpr std::string_view kKeyPlaceholder = "__FRAME_KEY__";

}  // namespace

std::string page_bridge_script(std::string_view frame_key) {
  std::string script(kScript);
  // Dumping the key as JSON adds the quotes and escapes a JavaScript string literal needs: a key
  // of abc gives `const frameKey = "abc";`.
  script.replace(script.find(kKeyPlaceholder), kKeyPlaceholder.size(), Json(std::string(frame_key)).dump());
  return script;
}

}  // namespace tamsel::platform
