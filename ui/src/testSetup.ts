import { configure } from '@testing-library/react';

// The suite also runs beside the browser and window tests on a busy machine:
// give lazily loaded pages more than the default second to appear.
configure({ asyncUtilTimeout: 5000 });
