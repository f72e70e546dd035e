import { boot } from '../shell/boot';
import Page from '../pages/audit';

boot('/audit/', Page);
