import { boot } from '../shell/boot';
import Page from '../pages/vouchers';

boot('/vouchers/', Page);
