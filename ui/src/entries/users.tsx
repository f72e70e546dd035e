import { boot } from '../shell/boot';
import Page from '../pages/users';

boot('/users/', Page);
