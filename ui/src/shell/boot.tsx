import { StrictMode, type ComponentType } from 'react';
import { createRoot } from 'react-dom/client';
import '../styles/fonts';
import '../styles/globals.css';
import { applyKeptUrduFace, probeUrduFace } from '../styles/urduFace';
import { askEarly } from '../shared/earlyReads';
import RootLayout from './RootLayout';
import { registerPreloadedPage } from './router';

/** Runs `task` once the document has loaded and the main thread is idle (at most half a second later). */
function afterLoadWhenIdle(task: () => void): void {
  const idle = () =>
    typeof window.requestIdleCallback === 'function'
      ? window.requestIdleCallback(task, { timeout: 500 })
      : window.setTimeout(task, 200);
  if (document.readyState === 'complete') idle();
  else window.addEventListener('load', idle, { once: true });
}

/** Starts the frame for one route document; `page` is the page this document's script carries. */
export function boot(keys: string | string[], page: ComponentType): void {
  for (const key of Array.isArray(keys) ? keys : [keys]) registerPreloadedPage(key, page);
  // The frame's own read (the sidebar, the header and the first-run check each want the settings):
  // asked once, now, after the page's opening reads and before React builds the frame; the
  // frame's callers share this reply.
  askEarly('get_system_settings');
  applyKeptUrduFace();
  // The probe fetches the Nastaliq face and draws and scans a canvas: it waits until the page has
  // loaded and the main thread is free, so the page's first figures never wait behind it.
  afterLoadWhenIdle(() => void probeUrduFace());
  const container = document.getElementById('root');
  if (!container) return;
  createRoot(container).render(
    <StrictMode>
      <RootLayout />
    </StrictMode>,
  );
}
