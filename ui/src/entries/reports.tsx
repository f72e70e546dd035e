import { boot } from '../shell/boot';
import Page, { askOpeningReads } from '../pages/reports';

askOpeningReads(window.location.search, new Date());
boot('/reports/', Page);
