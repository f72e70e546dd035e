import { boot } from '../shell/boot';
import { askEarly } from '../shared/earlyReads';
import Page from '../pages/users';

// The page's one list, asked before the frame is built (the page's own read shares the reply).
askEarly('get_users');
boot('/users/', Page);
