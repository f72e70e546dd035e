import { boot } from '../shell/boot';
import Page from '../pages/analytics';

boot('/analytics/', Page);
