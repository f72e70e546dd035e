// What page and shell tests render inside: the providers the pages find around them in the app.
import { act } from '@testing-library/react';
import type { ReactNode } from 'react';
import { LanguageProvider } from '../shared/i18n/LanguageProvider';
import { NotificationProvider } from '../shared/toast/NotificationProvider';
import { RouterProvider } from '../shared/navigation';

/** Router, language and notifications around the children. */
export function Harness({ children }: { children: ReactNode }) {
  return (
    <RouterProvider>
      <LanguageProvider>
        <NotificationProvider>{children}</NotificationProvider>
      </LanguageProvider>
    </RouterProvider>
  );
}

/** Lets pending replies and the renders they cause finish. */
export const flush = () => act(async () => {});

/**
 * Matches the innermost element whose whole text is `text`, wherever the text is split into runs (an
 * Urdu label whose English hot key is isolated in its own element).
 */
export function wholeText(text: string) {
  return (_content: string, el: Element | null) =>
    el !== null && el.textContent === text && ![...el.children].some((c) => c.textContent === text);
}
