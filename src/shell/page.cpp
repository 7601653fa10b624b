#include "shell/page.hpp"

namespace orv::shell {
namespace {

constexpr std::string_view kIndex = R"html(<!doctype html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>Orvane</title>
<link rel="icon" href="data:,">
<style>
  body { font: 15px/1.5 system-ui, sans-serif; margin: 2rem; color: #1d2433; background: #f5f7fa; }
  h1 { font-size: 1.5rem; margin: 0 0 1rem; }
  h2 { font-size: 1.1rem; margin: 1.5rem 0 .5rem; }
  output { font-family: ui-monospace, monospace; }
  #events { font-family: ui-monospace, monospace; font-size: 13px; padding-left: 1.2rem; }
  .error { color: #b3261e; }
</style>
<script src="/assets/bridge.js" defer></script>
</head>
<body>
<h1>Orvane</h1>
<p>Distribution channel: <output id="channel">...</output></p>
<p>Event stream: <output id="stream">connecting</output></p>
<h2>Events</h2>
<ul id="events"></ul>
</body>
</html>
)html";

// The event stream is read with fetch rather than EventSource: EventSource only hands out
// events whose names were subscribed one by one, and this page lists every event.
constexpr std::string_view kScript = R"js('use strict';
// The token now lives in the cookie; keep it out of the address bar and history.
if (location.search) history.replaceState(null, '', '/');

async function invoke(cmd, args) {
  const res = await fetch('/invoke', {
    method: 'POST',
    headers: { 'content-type': 'application/json' },
    body: JSON.stringify({ cmd, args: args || {} }),
  });
  if (!res.ok) throw new Error(await res.text());
  const answer = await res.json();
  if (!answer.ok) throw new Error(answer.error);
  return answer.value;
}

function show(id, text, failed) {
  const el = document.getElementById(id);
  el.textContent = text;
  el.classList.toggle('error', !!failed);
}

function addEvent(name, data) {
  const li = document.createElement('li');
  li.textContent = name + ' ' + data;
  document.getElementById('events').prepend(li);
}

async function readEvents() {
  try {
    const res = await fetch('/events', { headers: { accept: 'text/event-stream' } });
    if (!res.ok || !res.body) throw new Error('HTTP ' + res.status);
    show('stream', 'open');
    const reader = res.body.getReader();
    const decoder = new TextDecoder();
    let buffer = '';
    for (;;) {
      const { value, done } = await reader.read();
      if (done) break;
      buffer += decoder.decode(value, { stream: true });
      let end;
      while ((end = buffer.indexOf('\n\n')) >= 0) {
        const block = buffer.slice(0, end);
        buffer = buffer.slice(end + 2);
        let name = 'message', data = [];
        for (const line of block.split('\n')) {
          if (line.startsWith('event: ')) name = line.slice(7);
          else if (line.startsWith('data: ')) data.push(line.slice(6));
        }
        if (data.length) addEvent(name, data.join('\n'));
      }
    }
    show('stream', 'closed');
  } catch (e) {
    show('stream', e.message, true);
  }
  setTimeout(readEvents, 2000);
}

invoke('distribution_channel').then(
  (v) => show('channel', String(v)),
  (e) => show('channel', e.message, true));
readEvents();
)js";

constexpr PageAsset kAssets[] = {
    {"/", "text/html; charset=utf-8", kIndex},
    {"/assets/bridge.js", "text/javascript; charset=utf-8", kScript},
};

} // namespace

const PageAsset* find_page_asset(std::string_view path) {
    for (const auto& a : kAssets)
        if (a.path == path) return &a;
    return nullptr;
}

} // namespace orv::shell
