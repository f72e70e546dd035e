import { Suspense } from 'react';
import { RouterProvider, pageFor, routeKey, usePathname } from './router';
import NotFoundPage from './NotFoundPage';

function CurrentPage() {
  const pathname = usePathname();
  const Page = pageFor(routeKey(pathname)) ?? NotFoundPage;
  return (
    <Suspense fallback={null}>
      <Page />
    </Suspense>
  );
}

export default function RootLayout() {
  return (
    <RouterProvider>
      <main>
        <CurrentPage />
      </main>
    </RouterProvider>
  );
}
