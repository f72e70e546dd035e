import { configure } from '@testing-library/react';
import { afterEach } from 'vitest';
import { clearReplyCache } from './shared/invokeCommand';

// The suite also runs beside the browser and window tests on a busy machine:
// give lazily loaded pages more than the default second to appear.
configure({ asyncUtilTimeout: 5000 });

// Every test starts outside the desktop shell with an empty reply cache.
afterEach(() => {
  delete window.__ORVANTA__;
  clearReplyCache();
});
