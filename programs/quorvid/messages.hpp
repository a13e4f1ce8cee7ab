#pragma once
// The texts Quorvid shows: message boxes, the FileBox lines, titles of the
// axes and of the save dialogs, and its console lines.
namespace quorvid::messages {

// FileBox.
inline constexpr const char* no_data = "No data loaded";
inline constexpr const char* tps_loaded = "TPS FILE Loaded:";
inline constexpr const char* raw_loaded = "Raw X1Y1 FILE Loaded:";
inline constexpr const char* raw_no_cs_loaded = "Raw X1Y1 (No CS) FILE Loaded:";
inline constexpr const char* bcxy_loaded = "BCXY FILE Loaded:";
inline constexpr const char* specimen_count = "Total of %3.0d Specimens";
inline constexpr const char* landmark_count = "Landmarks= %3.0d";

// Refusals of a load or of Rescale.
inline constexpr const char* odd_coordinates =
    "Error on load, odd number of coordinates.  This function expects an input file with no CS value";
inline constexpr const char* data_dimensions =
    "The file loaded does not have the correct dimensions to be a Landmark Data File (an odd number of columns "
    "and at least 3 landmarks), Please try another file";
// With the reader's refusal, which names the file and the record, or its
// error; or with what makes a specimen of the file unusable, naming it.
inline constexpr const char* file_refused = "%s, Please try another file";
// With what keeps a specimen from its registration on the baseline.
inline constexpr const char* baseline_refused = "%s, Please enter another baseline in the Baseline boxes";
// With what makes a specimen of the sample unusable once registered.
inline constexpr const char* registration_refused = "%s, so nothing was changed";
// With the ruler's length and what it does to a specimen.
inline constexpr const char* ruler_refused = "With a ruler length of %s, %s, Please enter the real length of the ruler";
// With what is wrong with a specimen once its ruler landmarks are left out.
inline constexpr const char* without_ruler_refused = "Without its ruler landmarks, %s, Please try another file";
// With the number of specimens; then, when the count in force is one number,
// mean_count_held with it.
inline constexpr const char* mean_count =
    "Please enter in the box beside Smallest and Largest a whole number of specimens from 1 to %d";
inline constexpr const char* mean_count_held = ", not %s";
// The status line after a load with a ruler.
inline constexpr const char* ruler_waiting =
    "Please type the real length of the ruler in the Length box and press Rescale to scale and show the specimens";
inline constexpr const char* no_ruler_file = "Please load a TPS or Raw X1Y1 file with a ruler before rescaling";
inline constexpr const char* not_rescaled =
    "The file with a ruler has not been rescaled at this point.  Please enter the ruler's length and press Rescale "
    "before proceeding";
// With the number of landmarks of the file, ruler included, and what the two
// ruler boxes hold.
inline constexpr const char* ruler_landmarks =
    "The ruler needs two different landmark numbers from 1 to %d in the ruler boxes, not %s and %s";
// With what the Length box holds.
inline constexpr const char* ruler_length = "Please enter the real length of the ruler: one number above 0, not %s";
// With the specimen's number.
inline constexpr const char* ruler_coincides =
    "The two ruler landmarks of specimen %d coincide, so the ruler cannot give its size";
inline constexpr const char* labels_na = "  na";

// The user form.
inline constexpr const char* reference_width = "Number of landmarks in reference does not match data";
inline constexpr const char* reference_rows = "Number of specimens in reference form not equal to 1";

// Titles of the axes.
inline constexpr const char* title_bc = "Bookstein Coordinates";
inline constexpr const char* title_sbr = "SBR";
inline constexpr const char* title_bccs = "Bookstein Coordinates,CS=1";
inline constexpr const char* title_procrustes = "Procrustes Superposition";
inline constexpr const char* title_rftra = "RFTRA Superposition";
inline constexpr const char* title_no_cs = "Procrustes Superimposition";

// Titles of the save dialogs.
inline constexpr const char* save_bc = "File Name for Bookstein Coordinates";
inline constexpr const char* save_sbr = "File Name for SBR Coordinates";
inline constexpr const char* save_bccs = "File Name for BC (CS=1) Coordinates";
inline constexpr const char* save_procrustes = "File Name for Procrustes Coordinates";
inline constexpr const char* save_rftra = "File Name for RFTRA Coordinates";
inline constexpr const char* save_image = "File Name for Saved TIFF Image";
inline constexpr const char* save_bc_ref = "File Name for BC Ref Form File";
inline constexpr const char* save_sbr_ref = "File Name for SBR Ref. Form File";
inline constexpr const char* save_bccs_ref = "File Name for BC (CS=1) Ref. Form File";
inline constexpr const char* save_gls_ref = "File Name for Procrustes Ref. Form File";

// Console.
inline constexpr const char* fell_through = "Fell through system! %s";
inline constexpr const char* writing_tps = "In saverefBC, writing TPS file %s";

}  // namespace quorvid::messages
