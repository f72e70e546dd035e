import { StrictMode, type ComponentType } from 'react';
import { createRoot } from 'react-dom/client';
import '../styles/fonts';
import '../styles/globals.css';
import { chooseUrduFace } from '../styles/urduFace';
import RootLayout from './RootLayout';
import { registerPreloadedPage } from './router';

/** Starts the frame for one route document; `page` is the page this document's script carries. */
export function boot(keys: string | string[], page: ComponentType): void {
  for (const key of Array.isArray(keys) ? keys : [keys]) registerPreloadedPage(key, page);
  void chooseUrduFace();
  const container = document.getElementById('root');
  if (!container) return;
  createRoot(container).render(
    <StrictMode>
      <RootLayout />
    </StrictMode>,
  );
}
