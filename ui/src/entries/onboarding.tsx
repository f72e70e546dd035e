import { boot } from '../shell/boot';
import Page from '../pages/onboarding';

boot('/onboarding/', Page);
