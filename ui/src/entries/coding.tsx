import { boot } from '../shell/boot';
import Page from '../pages/coding';

boot('/coding/', Page);
