import { boot } from '../shell/boot';
import Page from '../pages/reports';

boot('/reports/', Page);
