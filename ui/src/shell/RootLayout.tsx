import { Suspense, useEffect } from 'react';
import { LanguageProvider } from '../shared/i18n/LanguageProvider';
import { NotificationProvider } from '../shared/toast/NotificationProvider';
import FirstRunWizardModal from '../dialogs/FirstRunWizardModal';
import AuditHistoryModal from '../dialogs/AuditHistoryModal';
import SuspiciousTagModal from '../dialogs/SuspiciousTagModal';
import { SpecializedContextMenuProvider } from './ContextMenu';
import HeaderMenu from './HeaderMenu';
import Sidebar from './Sidebar';
import RightAlertBar from './RightAlertBar';
import HotkeyBar from './HotkeyBar';
import NotFoundPage from './NotFoundPage';
import { RouterProvider, routeKey, usePathname } from '../shared/navigation';
import { pageFor } from './router';
import { dropEarlyReads } from '../shared/earlyReads';
import styles from './RootLayout.module.css';

/** Stands after the page: its effect runs once the first page's own have, and drops the early
 * reads nobody took once the rest of that commit's effects have run too (the alert bar, which
 * stands after the page, takes its counters in its own first effect). */
function FirstPageMounted() {
  useEffect(() => queueMicrotask(dropEarlyReads), []);
  return null;
}

function CurrentPage() {
  const pathname = usePathname();
  const Page = pageFor(routeKey(pathname)) ?? NotFoundPage;
  return (
    <Suspense fallback={null}>
      <Page />
      <FirstPageMounted />
    </Suspense>
  );
}

/** The frame every route shares; moving between routes swaps only the main area's page. */
export default function RootLayout() {
  return (
    <RouterProvider>
      <LanguageProvider>
        <NotificationProvider>
          <SpecializedContextMenuProvider>
            <div className={styles.frameColumn}>
              <div className={styles.headerStrip}>
                <HeaderMenu />
              </div>
              <div className={styles.workRow}>
                <Sidebar />
                <main className={styles.mainArea}>
                  <CurrentPage />
                </main>
                <RightAlertBar />
              </div>
              <HotkeyBar />
            </div>
            <FirstRunWizardModal />
            <AuditHistoryModal />
            <SuspiciousTagModal />
          </SpecializedContextMenuProvider>
        </NotificationProvider>
      </LanguageProvider>
    </RouterProvider>
  );
}
