#pragma once
// Chooses and creates the folder where one game instance keeps its preferences,
// saves, log and service records.

#include <string>
#include <string_view>

namespace engine {

/// Where each candidate for the data folder comes from; empty means not given.
struct DataFolderSources {
  std::string commandLine;  ///< the value of --data-folder
  std::string environment;  ///< $ZANTRIO_DATA_DIR
  std::string xdgDataHome;  ///< $XDG_DATA_HOME
  std::string home;         ///< $HOME
};

class DataFolder {
 public:
  static constexpr std::string_view kOption = "--data-folder";
  static constexpr std::string_view kEnvironment = "ZANTRIO_DATA_DIR";
  /// The game's folder under the user's data directory.
  static constexpr std::string_view kAppFolder = "zantrio";

  /// The folder the sources name, first given wins: the command line, the environment
  /// variable, $XDG_DATA_HOME/zantrio, $HOME/.local/share/zantrio. A relative
  /// $XDG_DATA_HOME is ignored, as the base-directory rules say. Empty when none applies.
  static std::string Choose(const DataFolderSources& sources);
  /// The sources read from this process's environment, with the command-line value given.
  static DataFolderSources FromEnvironment(std::string_view commandLine);
  /// Creates the folder and its parents (private to the user when new).
  static bool Create(const std::string& path, std::string* error = nullptr);
  /// Choose + Create. Empty, with `error` set, when no folder could be had.
  static std::string Resolve(std::string_view commandLine, std::string* error = nullptr);
};

}  // namespace engine
