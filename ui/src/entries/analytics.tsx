import { boot } from '../shell/boot';
import Page, { askOpeningReads } from '../pages/analytics';

askOpeningReads();
boot('/analytics/', Page);
