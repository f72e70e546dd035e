import { boot } from '../shell/boot';
import Page from '../pages/invoices';

boot('/invoices/', Page);
