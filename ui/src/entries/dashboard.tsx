import { boot } from '../shell/boot';
import Page from '../pages/dashboard';

boot('/', Page);
