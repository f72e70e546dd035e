import { boot } from '../shell/boot';
import Page, { askOpeningReads } from '../pages/dashboard';

askOpeningReads();
boot('/', Page);
