import { boot } from '../shell/boot';
import Page from '../pages/returns';

boot('/returns/', Page);
