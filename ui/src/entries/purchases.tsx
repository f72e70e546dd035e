import { boot } from '../shell/boot';
import Page from '../pages/purchases';

boot('/purchases/', Page);
