#pragma once
// The program's command ids, in one place for the program and its tests. The values are kept as
// they are: the quick-access toolbar layout and the floating toolbar's command list store them.
// The framework's own commands (new, open, save, print, cut, copy, paste, undo, about, exit) are
// in platform/framework/CommandIds.h, which the platform layer reads too.

#include "platform/framework/CommandIds.h"

// ===== The application and its menu
inline constexpr UINT ID_NEW_WITH_WIZARD = 158;
inline constexpr UINT ID_NEW_WEB_WINDOW = 33289;
inline constexpr UINT ID_NEW_CLASS_REGISTER = 33138;
inline constexpr UINT ID_SETTINGS = 8092;
inline constexpr UINT ID_TOGGLE_SOUND = 33135;
inline constexpr UINT ID_TOGGLE_AUTO_JOIN = 8374;
// Buttons that only open a menu of their own: the wizard's and the languages'.
inline constexpr UINT ID_WIZARD_MENU = 33137;
inline constexpr UINT ID_LANGUAGE_MENU = 8604;
// The status bar's indicator pane; the application gives it an empty handler.
inline constexpr UINT ID_STATUS_INDICATOR = 8088;
inline constexpr UINT ID_ACTIVITY_NOTES = 33081;
inline constexpr UINT ID_DUPLICATE_ACTIVITY = 8094;
inline constexpr UINT ID_PREDICTIVE_TEXT_OPTIONS = 8095;

// The languages of the application menu; the last six have no menu entry.
inline constexpr UINT ID_LANGUAGE_ENGLISH = 40057;
inline constexpr UINT ID_LANGUAGE_ARABIC = 33379;
inline constexpr UINT ID_LANGUAGE_DANISH = 40043;
inline constexpr UINT ID_LANGUAGE_DUTCH = 33382;
inline constexpr UINT ID_LANGUAGE_ESTONIAN = 40002;
inline constexpr UINT ID_LANGUAGE_FAROESE = 40044;
inline constexpr UINT ID_LANGUAGE_FINNISH = 40045;
inline constexpr UINT ID_LANGUAGE_FRENCH = 40046;
inline constexpr UINT ID_LANGUAGE_GERMAN = 40004;
inline constexpr UINT ID_LANGUAGE_HUNGARIAN = 33380;
inline constexpr UINT ID_LANGUAGE_ICELANDIC = 40047;
inline constexpr UINT ID_LANGUAGE_ITALIAN = 40048;
inline constexpr UINT ID_LANGUAGE_LATVIAN = 40033;
inline constexpr UINT ID_LANGUAGE_LITHUANIAN = 40049;
inline constexpr UINT ID_LANGUAGE_NORWEGIAN = 40050;
inline constexpr UINT ID_LANGUAGE_POLISH = 40051;
inline constexpr UINT ID_LANGUAGE_RUSSIAN = 40060;
inline constexpr UINT ID_LANGUAGE_SERBIAN = 40062;
inline constexpr UINT ID_LANGUAGE_SLOVENIAN = 40059;
inline constexpr UINT ID_LANGUAGE_SPANISH = 40054;
inline constexpr UINT ID_LANGUAGE_SWEDISH = 40055;
inline constexpr UINT ID_LANGUAGE_CZECH = 40042;
inline constexpr UINT ID_LANGUAGE_PORTUGUESE = 40052;
inline constexpr UINT ID_LANGUAGE_ROMANIAN = 40053;
inline constexpr UINT ID_LANGUAGE_TURKISH = 40058;
inline constexpr UINT ID_LANGUAGE_CROATIAN = 40023;
inline constexpr UINT ID_LANGUAGE_NONE = 40262;

// ===== The receiver and the spinner (handsets tab)
inline constexpr UINT ID_HARDWARE_RESET = 8089;
inline constexpr UINT ID_MANUAL_CHANNEL = 8596;
inline constexpr UINT ID_SWITCH_OFF_RECEIVER = 8466;
inline constexpr UINT ID_FIRMWARE_UPDATE = 8626;
// ID_SPIN_SPEED_FIRST + n: spin speed 5 - n; ID_SPIN_DURATION_FIRST + n: spin duration n; n = 0..4.
inline constexpr UINT ID_SPIN_SPEED_FIRST = 8611;
inline constexpr UINT ID_SPIN_DURATION_FIRST = 8621;

// ===== The main window: view modes, panes, bars, countdown, link box
inline constexpr UINT ID_VIEW_NORMAL = 8040;
inline constexpr UINT ID_VIEW_PAGE_OVERVIEW = 8041;
inline constexpr UINT ID_VIEW_FULL_SCREEN = 8042;
inline constexpr UINT ID_VIEW_DESKTOP_DRAWING = 8461;
inline constexpr UINT ID_VIEW_STATUS_BAR = 8370;
inline constexpr UINT ID_VIEW_SIDE_PANES = 8371;
inline constexpr UINT ID_VIEW_FLOATING_TOOLBAR = 8372;
// A second command that does what ID_VIEW_SIDE_PANES does.
inline constexpr UINT ID_VIEW_SIDE_PANES_TOO = 8019;
inline constexpr UINT ID_FLOAT_BAR_SMALL_IMAGES = 8434;
inline constexpr UINT ID_FLOAT_BAR_LARGE_IMAGES = 8435;
inline constexpr UINT ID_SHOW_IMAGE_BANK = 8346;
inline constexpr UINT ID_SEARCH_TEXT_BANK = 8316;
inline constexpr UINT ID_SEARCH_IMAGE_BANK = 8318;
// The bank panes' search button before the frame gives it its command; it does nothing.
inline constexpr UINT ID_BANK_SEARCH_BUTTON = 8317;
// The status bar's page and grid buttons, which open their menus; their commands do nothing.
inline constexpr UINT ID_STATUS_PAGE_BUTTON = 8458;
inline constexpr UINT ID_STATUS_GRID_BUTTON = 8457;
inline constexpr UINT ID_COUNTDOWN_START = 8294;
inline constexpr UINT ID_COUNTDOWN_BOX = 8295;
inline constexpr UINT ID_COUNTDOWN_CLOSE = 8296;
inline constexpr UINT ID_COUNTDOWN_30_SECONDS = 8300;
inline constexpr UINT ID_COUNTDOWN_1_MINUTE = 8297;
inline constexpr UINT ID_COUNTDOWN_2_MINUTES = 8298;
inline constexpr UINT ID_COUNTDOWN_5_MINUTES = 8299;
inline constexpr UINT ID_COUNTDOWN_10_MINUTES = 8301;
inline constexpr UINT ID_COUNTDOWN_15_MINUTES = 8302;
inline constexpr UINT ID_LINK_BOX = 8308;
inline constexpr UINT ID_LINK_PASTE = 8309;
inline constexpr UINT ID_LINK_BROWSE = 8598;

// ===== The web window
inline constexpr UINT ID_WEB_HOME = 8005;
inline constexpr UINT ID_WEB_REFRESH = 8006;
inline constexpr UINT ID_WEB_BACK = 8007;
inline constexpr UINT ID_WEB_FORWARD = 8008;
// A second command that does what ID_WEB_HOME does.
inline constexpr UINT ID_WEB_HOME_TOO = 8090;

// ===== The word-list editor of the wizard and its cell editor
inline constexpr UINT ID_EDITOR_SELECT_ALL = 33174;
inline constexpr UINT ID_EDITOR_INSERT_SYMBOL = 8377;
inline constexpr UINT ID_LIST_SWAP_COLUMNS = 8378;
inline constexpr UINT ID_LIST_CUT_COLUMN = 8412;
inline constexpr UINT ID_LIST_COPY_COLUMN = 8413;
inline constexpr UINT ID_LIST_PASTE_COLUMN = 8414;
inline constexpr UINT ID_LIST_CLOSE_COLUMN_GAPS = 8415;
inline constexpr UINT ID_LIST_CUT_ALL = 8416;
inline constexpr UINT ID_LIST_COPY_ALL = 8417;
inline constexpr UINT ID_LIST_PASTE_ALL = 8418;
inline constexpr UINT ID_LIST_REMOVE_EMPTY_ROWS = 8419;
inline constexpr UINT ID_LIST_SORT_ALPHABETICAL = 8422;
inline constexpr UINT ID_LIST_SORT_NUMERICAL = 8423;
// Picture slot n's commands: ID_LIST_CHOOSE_FACE_PICTURE + 3 (n - 1) + 0, 1, 2 (choose, paste, remove).
inline constexpr UINT ID_LIST_CHOOSE_FACE_PICTURE = 8424;
inline constexpr UINT ID_LIST_PASTE_FACE_PICTURE = 8425;
inline constexpr UINT ID_LIST_REMOVE_FACE_PICTURE = 8426;
inline constexpr UINT ID_LIST_CHOOSE_MARKED_PICTURE = 8427;
inline constexpr UINT ID_LIST_PASTE_MARKED_PICTURE = 8428;
inline constexpr UINT ID_LIST_REMOVE_MARKED_PICTURE = 8429;
inline constexpr UINT ID_LIST_CHOOSE_COVER_PICTURE = 8430;
inline constexpr UINT ID_LIST_PASTE_COVER_PICTURE = 8431;
inline constexpr UINT ID_LIST_REMOVE_COVER_PICTURE = 8432;

// ===== Pages. The analysis window steps through its questions or pupils with the same four.
inline constexpr UINT ID_PAGE_FIRST = 8000;
inline constexpr UINT ID_PAGE_LAST = 8001;
inline constexpr UINT ID_PAGE_PREVIOUS = 8002;
inline constexpr UINT ID_PAGE_NEXT = 8003;
inline constexpr UINT ID_PAGE_ADD = 8264;
inline constexpr UINT ID_PAGE_DUPLICATE = 8575;
inline constexpr UINT ID_PAGE_REMOVE = 8265;
inline constexpr UINT ID_DOC_NOTHING = 8252;

// ===== Text transforms: the word games' transforms of the selected tiles' texts
inline constexpr UINT ID_TEXT_MASK = 8349;
inline constexpr UINT ID_TEXT_INITIALS = 8350;
inline constexpr UINT ID_TEXT_SCRAMBLE = 8351;
inline constexpr UINT ID_TEXT_NO_VOWELS = 8352;
inline constexpr UINT ID_TEXT_REVERSE = 8353;
inline constexpr UINT ID_TEXT_UPPER = 8354;
inline constexpr UINT ID_TEXT_LOWER = 8355;
inline constexpr UINT ID_TEXT_TITLE = 33237;
inline constexpr UINT ID_TEXT_RESTORE = 8201;
inline constexpr UINT ID_TEXT_EMPTY = 8202;

// ===== The format tab: tiles, then the wall
inline constexpr UINT ID_FORMAT_SHAPE = 8024;
inline constexpr UINT ID_FORMAT_BORDER = 8077;
inline constexpr UINT ID_FORMAT_STYLE = 8078;
inline constexpr UINT ID_FORMAT_OTHER_STYLE = 8076;
inline constexpr UINT ID_FORMAT_FILL = 8071;
inline constexpr UINT ID_FORMAT_OTHER_FILL = 8070;
inline constexpr UINT ID_FORMAT_OUTLINE = 8073;
inline constexpr UINT ID_FORMAT_OTHER_OUTLINE = 8072;
inline constexpr UINT ID_FORMAT_TEXT_COLOUR = 8075;
inline constexpr UINT ID_FORMAT_OTHER_TEXT_COLOUR = 8074;
inline constexpr UINT ID_FORMAT_BOLD = 8058;
inline constexpr UINT ID_FORMAT_ITALIC = 8059;
inline constexpr UINT ID_FORMAT_ALIGN_1 = 8057;
inline constexpr UINT ID_FORMAT_ALIGN_2 = 8055;
inline constexpr UINT ID_FORMAT_ALIGN_3 = 8056;
inline constexpr UINT ID_FORMAT_FONT_NAME = 8053;
inline constexpr UINT ID_FORMAT_FONT_SIZE = 8054;
inline constexpr UINT ID_FORMAT_PICTURE_PLACEMENT = 8323;
inline constexpr UINT ID_FORMAT_WALL_COLOUR = 8358;
inline constexpr UINT ID_FORMAT_SHADING = 8065;
inline constexpr UINT ID_FORMAT_SCHEME = 8061;

// ===== Mouse modes and the tools tab
inline constexpr UINT ID_MODE_SELECT = 32774;
inline constexpr UINT ID_MODE_MARK = 32775;
inline constexpr UINT ID_MODE_HIDE = 32959;
inline constexpr UINT ID_MODE_PEEK = 32960;
inline constexpr UINT ID_MODE_OBJECT_SELECT = 8011;
inline constexpr UINT ID_MODE_PEN = 8012;
inline constexpr UINT ID_MODE_HIGHLIGHTER = 8208;
inline constexpr UINT ID_MODE_SHAPE = 8211;
inline constexpr UINT ID_MODE_ERASER = 8016;
inline constexpr UINT ID_MODE_TEXT = 8015;
inline constexpr UINT ID_MODE_CAMERA = 8462;
// The drawing tools' buttons and galleries, through which their modes are updated too.
inline constexpr UINT ID_PEN_GALLERY = 8062;
inline constexpr UINT ID_PEN_WIDTH_GALLERY = 8063;
inline constexpr UINT ID_PEN_LINE_STYLE_GALLERY = 8064;
inline constexpr UINT ID_PEN_BUTTON = 8203;
inline constexpr UINT ID_PEN_BUTTON_WIDTH_GALLERY = 8204;
inline constexpr UINT ID_PEN_BUTTON_LINE_STYLE_GALLERY = 8205;
inline constexpr UINT ID_HIGHLIGHTER_GALLERY = 8207;
inline constexpr UINT ID_SHAPE_GALLERY = 8209;
// Typed entry of a tile's text (the tile toolbar's first button).
inline constexpr UINT ID_TILE_HANDWRITING = 8535;
// Select all tiles, and none when all are selected.
inline constexpr UINT ID_SELECT_ALL_TILES = 8029;

// ===== Reveals and the grid
inline constexpr UINT ID_MARK_ROW_BY_ROW = 33162;
inline constexpr UINT ID_SHOW_ROW_BY_ROW = 33208;
inline constexpr UINT ID_PEEK_RUN = 33209;
inline constexpr UINT ID_RANDOM_PICK = 33210;
inline constexpr UINT ID_SHUFFLE_TILES = 33211;
// The free margin around the tiles: the status bar's slider.
inline constexpr UINT ID_GRID_MARGIN = 8043;
inline constexpr UINT ID_GRID_MARKS = 8045;
inline constexpr UINT ID_ADD_TOP_ROW = 8046;
inline constexpr UINT ID_ADD_BOTTOM_ROW = 8047;
inline constexpr UINT ID_ADD_LEFT_COLUMN = 8048;
inline constexpr UINT ID_ADD_RIGHT_COLUMN = 8049;
inline constexpr UINT ID_GRID_NOTHING = 8050;
inline constexpr UINT ID_GRID_NOTHING_TOO = 8030;
inline constexpr UINT ID_TRIM_GRID = 8259;
inline constexpr UINT ID_REMOVE_TOP_ROW = 8260;
inline constexpr UINT ID_REMOVE_BOTTOM_ROW = 8261;
inline constexpr UINT ID_REMOVE_LEFT_COLUMN = 8262;
inline constexpr UINT ID_REMOVE_RIGHT_COLUMN = 8263;

// ===== The tile and object menus
inline constexpr UINT ID_TILE_SHOWN = 40176;
inline constexpr UINT ID_TILE_MARKED = 40177;
inline constexpr UINT ID_TILE_LOCKED = 40236;
inline constexpr UINT ID_TILE_SAME_AS_FACE = 40247; // the submenu of the three below
inline constexpr UINT ID_TILE_SAME_LAYOUT = 8320;
inline constexpr UINT ID_TILE_SAME_PICTURE = 8321;
inline constexpr UINT ID_TILE_SAME_DRAWING = 8322;
inline constexpr UINT ID_TILE_REMOVE = 40171;
inline constexpr UINT ID_CLEAR_ANNOTATIONS = 40179;
inline constexpr UINT ID_OBJECT_REMOVE = 40216;
inline constexpr UINT ID_OBJECT_COPY = 40217;
inline constexpr UINT ID_OBJECT_CUT = 40218;
inline constexpr UINT ID_OBJECT_EDIT = 40264;
inline constexpr UINT ID_TILE_NOTHING = 40151;
// The mini buttons shown beside a selected tile and at a selected object.
inline constexpr UINT ID_TILE_MINI_BUTTON = 40214;
inline constexpr UINT ID_OBJECT_MINI_BUTTON = 40215;

// ===== Pictures and the clipboard
inline constexpr UINT ID_OPEN_FACE_PICTURE = 8240;
inline constexpr UINT ID_OPEN_MARKED_PICTURE = 8241;
inline constexpr UINT ID_OPEN_COVER_PICTURE = 8242;
inline constexpr UINT ID_PASTE_FACE_PICTURE = 8230;
inline constexpr UINT ID_PASTE_MARKED_PICTURE = 8231;
inline constexpr UINT ID_PASTE_COVER_PICTURE = 8232;
inline constexpr UINT ID_TILE_OPEN_PICTURE = 40237;
inline constexpr UINT ID_TILE_PICTURE_ASPECT = 40165;
inline constexpr UINT ID_TILE_REMOVE_PICTURE = 40219;
inline constexpr UINT ID_OPEN_BACKGROUND_PICTURE = 8356;
inline constexpr UINT ID_PASTE_BACKGROUND_PICTURE = 8357;
inline constexpr UINT ID_COPY_BACKGROUND_PICTURE = 40255;
inline constexpr UINT ID_BACKGROUND_PICTURE_ASPECT = 40252;
inline constexpr UINT ID_REMOVE_BACKGROUND_PICTURE = 40251;
inline constexpr UINT ID_BACKGROUND_COLOUR = 48456;
inline constexpr UINT ID_SET_AS_BACKGROUND = 40249;
inline constexpr UINT ID_INSERT_FLOATING_PICTURE = 8243;
inline constexpr UINT ID_PASTE_FLOATING_PICTURE = 8233;
// The insert tab's Paste and Open menus of pictures.
inline constexpr UINT ID_PICTURE_NOTHING = 8250;
inline constexpr UINT ID_PICTURE_NOTHING_TOO = 8251;
inline constexpr UINT ID_PICTURE_NEVER = 40232;
inline constexpr UINT ID_EXPORT_PAGE_PICTURE = 8276;
inline constexpr UINT ID_PASTE_TEXT = 8310;
inline constexpr UINT ID_PASTE_TILE = 8311;
inline constexpr UINT ID_PASTE_TILE_PICTURE = 40238;

// ===== Sounds, new tile shapes, sorting, links
inline constexpr UINT ID_SOUND_DEFAULT = 8324; // ID_SOUND_DEFAULT + n: built-in sound n, 0 the default
inline constexpr UINT ID_SOUND_MENU = 8286;
inline constexpr UINT ID_SOUND_ON_CLICK = 8289;
inline constexpr UINT ID_SOUND_ON_MARK = 8287;
inline constexpr UINT ID_SOUND_ON_SHOW = 8288;
inline constexpr UINT ID_SOUND_FILE = 8597;
inline constexpr UINT ID_NEW_TILE_SHAPE = 8540; // ID_NEW_TILE_SHAPE + n: shape n, n = 0..6
inline constexpr UINT ID_SORT_BY_TEXT = 8303;
inline constexpr UINT ID_SORT_BY_NUMBER = 8304;
inline constexpr UINT ID_SORT_ROWS = 8305;
inline constexpr UINT ID_SORT_COLUMNS = 8306;
inline constexpr UINT ID_SORT_DESCENDING = 8307;
inline constexpr UINT ID_LINK_SET = 8285;
inline constexpr UINT ID_LINK_REMOVE = 8319;

// ===== The creation wizard on an activity
inline constexpr UINT ID_RETURN_TO_WIZARD = 33136;
inline constexpr UINT ID_CONVERT = 33343;

// ===== Drawing objects
inline constexpr UINT ID_OBJECT_LINE_COLOUR = 8080;
inline constexpr UINT ID_OBJECT_FILL_COLOUR = 8081;
inline constexpr UINT ID_OBJECT_LINE_WIDTH = 8082;
inline constexpr UINT ID_OBJECT_LINE_STYLE = 8083;
inline constexpr UINT ID_OBJECT_TRANSPARENCY = 8084;
inline constexpr UINT ID_OBJECT_TO_FRONT = 8214;
inline constexpr UINT ID_OBJECT_FORWARD = 8215;
inline constexpr UINT ID_OBJECT_TO_BACK = 8217;
inline constexpr UINT ID_OBJECT_BACKWARD = 8218;
inline constexpr UINT ID_OBJECT_GROUP = 8220;
inline constexpr UINT ID_OBJECT_UNGROUP = 8221;
inline constexpr UINT ID_OBJECT_DISTRIBUTE = 8222; // the menu entry of the two below
inline constexpr UINT ID_OBJECT_ALIGN = 8223;      // the menu entry of the four below
inline constexpr UINT ID_ALIGN_TOP = 8253;
inline constexpr UINT ID_ALIGN_BOTTOM = 8254;
inline constexpr UINT ID_ALIGN_LEFT = 8255;
inline constexpr UINT ID_ALIGN_RIGHT = 8256;
inline constexpr UINT ID_DISTRIBUTE_ACROSS = 8257;
inline constexpr UINT ID_DISTRIBUTE_DOWN = 8258;
// ID_CONVERT_STROKE_FIRST + the type code of a shape fitted to the stroke just drawn.
inline constexpr UINT ID_CONVERT_STROKE_FIRST = 11000;
inline constexpr UINT ID_REMOVE_CONTEXT_STROKE = 11099;
inline constexpr UINT ID_RECENT_COLOUR_FIRST = 11100;
// The ribbon keeps room for this many recent colours.
inline constexpr UINT ID_RECENT_COLOUR_LAST = 11115;

// ===== Handset games and the session
inline constexpr UINT ID_GAME_START = 33316;
inline constexpr UINT ID_GAME_PAUSE = 33317;
inline constexpr UINT ID_GAME_STOP = 33318;
inline constexpr UINT ID_CHANGE_VIEW = 33335;
inline constexpr UINT ID_ANSWERS_HIDDEN = 40134;
inline constexpr UINT ID_ANSWERS_TOTALS = 40135;
inline constexpr UINT ID_ANSWERS_CHIPS = 40136;
inline constexpr UINT ID_QUIZ_OPTION = 8290;
inline constexpr UINT ID_MOVE_OPTION = 8361;
inline constexpr UINT ID_GRAB_OPTION = 8087;
// ID_PLAY_MODE_FIRST + n: play variant n, n = 0..4 (everyone, team turns, team relays of 10, 20
// and 30 seconds).
inline constexpr UINT ID_PLAY_MODE_FIRST = 8518;
inline constexpr UINT ID_POLL_SNAPSHOT = 8523;
inline constexpr UINT ID_POLL_BUTTONS = 8524;

// ===== The analysis window. The activity's handsets tab opens it with the view named.
inline constexpr UINT ID_ANALYSIS_BY_PUPIL = 8268;    // view 1
inline constexpr UINT ID_ANALYSIS_BY_QUESTION = 8269; // view 0
inline constexpr UINT ID_ANALYSIS_CLASS = 8270;       // view 2
inline constexpr UINT ID_ANALYSIS = 33334;            // view 2
inline constexpr UINT ID_ANALYSIS_BARS = 8272;
inline constexpr UINT ID_ANALYSIS_PIE = 8271;
inline constexpr UINT ID_ANALYSIS_SCORES = 8275;
inline constexpr UINT ID_ANALYSIS_TABLE_BY_QUESTION = 8585;
inline constexpr UINT ID_ANALYSIS_TABLE_BY_PUPIL = 8584;
inline constexpr UINT ID_ANALYSIS_TABLE_CLASS = 8583;
// The whole-class table's column choice 0, 1, 2.
inline constexpr UINT ID_ANALYSIS_TABLE_OPTION_0 = 8573;
inline constexpr UINT ID_ANALYSIS_TABLE_OPTION_1 = 8572;
inline constexpr UINT ID_ANALYSIS_TABLE_OPTION_2 = 8574;
inline constexpr UINT ID_ANALYSIS_MARK_CORRECT = 8273;
inline constexpr UINT ID_ANALYSIS_FOOTNOTE = 8274;
inline constexpr UINT ID_ANALYSIS_CORRELATION = 8586;
inline constexpr UINT ID_ANALYSIS_WORD_FREQUENCY = 8588;
inline constexpr UINT ID_ANALYSIS_CSV_EXPORT = 8451;
inline constexpr UINT ID_ANALYSIS_EMAIL_BOX = 8452;
inline constexpr UINT ID_ANALYSIS_EMAIL_EXPORT = 8453;
inline constexpr UINT ID_ANALYSIS_TO_SPREADSHEET = 8599;
inline constexpr UINT ID_ANALYSIS_TO_PRESENTATION = 8600;

// ===== The class register
// Leaves the activity's mode for the register: in its class-list layout, or keeping its layout.
inline constexpr UINT ID_SHOW_CLASS_LIST = 8533;
inline constexpr UINT ID_SHOW_CLASS_REGISTER = 8362;
inline constexpr UINT ID_REGISTER_LAYOUT_CHIPS = 8468;
inline constexpr UINT ID_REGISTER_LAYOUT_GAME = 8469;
inline constexpr UINT ID_REGISTER_LAYOUT_NAMES = 8470;
// The handsets' sign-in modes, and collecting data.
inline constexpr UINT ID_SIGN_IN_STANDBY = 8471;
inline constexpr UINT ID_SIGN_IN_ENTER_NAMES = 8472;
inline constexpr UINT ID_SIGN_IN_PICK_NAME = 8473;
inline constexpr UINT ID_SIGN_IN_CHOOSE_TEAM = 8474;
inline constexpr UINT ID_SIGN_IN_BEAT_BUZZER = 8475;
inline constexpr UINT ID_SIGN_IN_HANDSET_STATUS = 8478;
inline constexpr UINT ID_COLLECT_DATA = 8483;
inline constexpr UINT ID_IDENTIFY_BY_CODE = 8564;
inline constexpr UINT ID_REMEMBER_HANDSETS = 8566;
inline constexpr UINT ID_TEAMS_IN_ID_ORDER = 8479;
inline constexpr UINT ID_TEAMS_BY_ID = 8480;
inline constexpr UINT ID_TEAMS_AT_RANDOM = 8481;
inline constexpr UINT ID_TEAMS_BOX = 8482;
inline constexpr UINT ID_REGISTER_IMPORT_CSV = 8487;
inline constexpr UINT ID_REGISTER_IMPORT_ACTIVITY = 8488;
inline constexpr UINT ID_REGISTER_EXPORT_CSV = 8492;
inline constexpr UINT ID_REGISTER_EMAIL_BOX = 8454;
inline constexpr UINT ID_REGISTER_EMAIL_EXPORT = 8455;
inline constexpr UINT ID_ALL_SETS_TO_SPREADSHEET = 8605;
inline constexpr UINT ID_NEW_CLASS = 8591;
inline constexpr UINT ID_DELETE_PUPIL = 8594;
inline constexpr UINT ID_CLOSE_PUPIL_GAPS = 8592;
inline constexpr UINT ID_CLEAR_HANDSETS = 8593;
// The name styles 0, 1, 2, 4, 5 of the name column's menu.
inline constexpr UINT ID_NAME_STYLE_TYPED = 8505;
inline constexpr UINT ID_NAME_STYLE_INITIAL_SURNAME = 8501;
inline constexpr UINT ID_NAME_STYLE_FORENAME_INITIAL = 8502;
inline constexpr UINT ID_NAME_STYLE_FORENAME = 8499;
inline constexpr UINT ID_NAME_STYLE_SURNAME = 8500;
// A register column's menu; its Paste entry has no handler and shows disabled.
inline constexpr UINT ID_COLUMN_PASTE = 8562;
inline constexpr UINT ID_COLUMN_CLEAR = 8503;
inline constexpr UINT ID_COLUMN_LOCK = 8569;
inline constexpr UINT ID_COLUMN_CONFIDENTIAL = 8568;
// The result set of a column's menu.
inline constexpr UINT ID_SET_DELETE = 8567;
inline constexpr UINT ID_SET_RENAME = 8576;
inline constexpr UINT ID_SET_SHOW_ANALYSIS = 8570;
inline constexpr UINT ID_SET_AS_GAME_RESULTS = 8595;
inline constexpr UINT ID_SET_WORD_FREQUENCY = 8589;
inline constexpr UINT ID_SET_TO_SPREADSHEET = 8601;
inline constexpr UINT ID_SET_TO_PRESENTATION = 8602;
// How the set's answers are shown: display modes 0 to 3.
inline constexpr UINT ID_SET_DISPLAY_TEXT = 8580;
inline constexpr UINT ID_SET_DISPLAY_SCORE = 8579;
inline constexpr UINT ID_SET_DISPLAY_NUMBER = 8581;
inline constexpr UINT ID_SET_DISPLAY_PERCENT = 8582;
