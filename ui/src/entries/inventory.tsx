import { boot } from '../shell/boot';
import Page from '../pages/inventory';

boot('/inventory/', Page);
